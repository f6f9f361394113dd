import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Settings")
    entries: [
        { section: qsTr("General") },
        { key: "language", label: qsTr("Language") },
        { key: "alarmInterval", label: qsTr("Alarm interval") },
        { key: "tempAlarm", label: qsTr("Temperature alarm") },
        { key: "rpmThreshold", label: qsTr("RPM threshold for clearing min/max values") },
        { section: qsTr("Revolutions") },
        { key: "motorMagnets", label: qsTr("Motor magnets"), unsigned: 1 },
        { key: "gearRatio", label: qsTr("Gear ratio") },
        { section: qsTr("Other telemetry systems") },
        { key: "telemetryType", label: qsTr("Telemetry type") },
        { key: "mpxTempId", label: qsTr("Multiplex temperature slot") },
        { key: "mpxRpmId", label: qsTr("Multiplex revolutions slot") },
        { key: "futabaTempId", label: qsTr("Futaba temperature slot") },
        { key: "futabaRpmId", label: qsTr("Futaba revolutions slot") },
        { key: "hottType", label: qsTr("HoTT telemetry type") },
        { key: "powerboxId", label: qsTr("PowerBox telemetry ID") }
    ]
}
