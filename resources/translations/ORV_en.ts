<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DialogMapExport</name>
    <message numerus="yes">
        <source>Zoom %1-%2 downloads %3 tiles. %4</source>
        <translation>
            <numerusform>Zoom %1-%2 downloads %3 tile. %4</numerusform>
            <numerusform>Zoom %1-%2 downloads %3 tiles. %4</numerusform>
        </translation>
    </message>
</context>
</TS>
