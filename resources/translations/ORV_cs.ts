<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
<context>
    <name>AbstractDownloader</name>
    <message>
        <source>The download was cancelled.</source>
        <translation>Stahování bylo zrušeno.</translation>
    </message>
    <message>
        <source>The download was restarted.</source>
        <translation>Stahování bylo spuštěno znovu.</translation>
    </message>
    <message>
        <source>The network access is no longer available.</source>
        <translation>Přístup k síti již není k dispozici.</translation>
    </message>
    <message>
        <source>Unable to write the downloaded data: %1</source>
        <translation>Stažená data nelze zapsat: %1</translation>
    </message>
    <message>
        <source>The server answered %1 %2.</source>
        <translation>Server odpověděl %1 %2.</translation>
    </message>
    <message>
        <source>The server gave no HTTP answer.</source>
        <translation>Server nedal žádnou odpověď HTTP.</translation>
    </message>
</context>
<context>
    <name>Config</name>
    <message>
        <source>ORV Manager</source>
        <translation>ORV Manager</translation>
    </message>
</context>
<context>
    <name>DatabaseManager</name>
    <message>
        <source>Database reinitialization</source>
        <translation>Nová inicializace databáze</translation>
    </message>
</context>
<context>
    <name>DevMenu</name>
    <message>
        <source>JSON data (*.jsn *.json)</source>
        <translation>Data JSON (*.jsn *.json)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Všechny soubory (*.*)</translation>
    </message>
    <message>
        <source>IMPORT: Select a configuration file</source>
        <translation>IMPORT: Vyberte soubor s nastavením</translation>
    </message>
    <message>
        <source>Could not import settings.</source>
        <translation>Nastavení se nepodařilo načíst.</translation>
    </message>
    <message>
        <source>EXPORT: Select a file for writing</source>
        <translation>EXPORT: Vyberte soubor pro zápis</translation>
    </message>
    <message>
        <source>Could not export settings to a file.</source>
        <translation>Nastavení se nepodařilo uložit do souboru.</translation>
    </message>
    <message>
        <source>Reset default</source>
        <translation>Výchozí nastavení</translation>
    </message>
    <message>
        <source>Really reset %1 to factory defaults?</source>
        <translation>Opravdu obnovit tovární nastavení zařízení %1?</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Really reboot the device &quot;%1&quot;?</source>
        <translation>Opravdu restartovat zařízení „%1“?</translation>
    </message>
    <message>
        <source>Error: Not implemented</source>
        <translation>Chyba: Není implementováno</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Chyba: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Obnovit</translation>
    </message>
    <message>
        <source>Refresh device configuration.</source>
        <translation>Znovu načíst nastavení zařízení.</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Import device settings from a file.</source>
        <translation>Načíst nastavení zařízení ze souboru.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Export device settings to a file.</source>
        <translation>Uložit nastavení zařízení do souboru.</translation>
    </message>
    <message>
        <source>Restart the device.</source>
        <translation>Restartovat zařízení.</translation>
    </message>
    <message>
        <source>Reset device to factory defaults.</source>
        <translation>Obnovit tovární nastavení zařízení.</translation>
    </message>
    <message>
        <source>Device Configuration</source>
        <translation>Nastavení zařízení</translation>
    </message>
    <message>
        <source>Device not set</source>
        <translation>Zařízení není nastaveno</translation>
    </message>
</context>
<context>
    <name>DeviceModel</name>
    <message>
        <source>Property</source>
        <translation>Vlastnost</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresa</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Velikost</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Hodnota</translation>
    </message>
    <message>
        <source>Flags</source>
        <translation>Příznaky</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Obnovení</translation>
    </message>
    <message>
        <source>Valid</source>
        <translation>Platná</translation>
    </message>
    <message>
        <source>Device &lt;b&gt;%1&lt;/b&gt; (version %2) not found.</source>
        <translation>Zařízení &lt;b&gt;%1&lt;/b&gt; (verze %2) nebylo nalezeno.</translation>
    </message>
    <message>
        <source>Please update your &lt;b&gt;%1&lt;/b&gt;.</source>
        <translation>Aktualizujte prosím své zařízení &lt;b&gt;%1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Please update your &lt;b&gt;%1&lt;/b&gt; V%2.%3 &lt;i&gt;(Required %4.%5)&lt;/i&gt;</source>
        <translation>Aktualizujte prosím své zařízení &lt;b&gt;%1&lt;/b&gt; V%2.%3 &lt;i&gt;(vyžadováno %4.%5)&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>DeviceUpdater</name>
    <message>
        <source>Requested update: ID = [%1:%2], Firmware ver.: &lt;b&gt;%3&lt;/b&gt; &lt;i&gt;(HW=%4, BL=%5)&lt;/i&gt;</source>
        <translation>Požadovaná aktualizace: ID = [%1:%2], verze firmwaru: &lt;b&gt;%3&lt;/b&gt; &lt;i&gt;(HW=%4, BL=%5)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Update not valid.</source>
        <translation>Aktualizace není platná.</translation>
    </message>
    <message>
        <source>Invalid update protocol.</source>
        <translation>Neplatný protokol aktualizace.</translation>
    </message>
    <message>
        <source>Bootloader version mismatch.</source>
        <translation>Verze zavaděče neodpovídá.</translation>
    </message>
    <message>
        <source>Device hardware mismatch.</source>
        <translation>Hardware zařízení neodpovídá.</translation>
    </message>
    <message>
        <source>Device ID[High] mismatch.</source>
        <translation>ID zařízení [horní] neodpovídá.</translation>
    </message>
    <message>
        <source>Device ID[Low] mismatch.</source>
        <translation>ID zařízení [dolní] neodpovídá.</translation>
    </message>
    <message>
        <source>Unable to downgrade.</source>
        <translation>Nelze přejít na starší verzi.</translation>
    </message>
    <message>
        <source>Please reconnect your device to the USB interface.</source>
        <translation>Připojte prosím zařízení znovu k rozhraní USB.</translation>
    </message>
    <message>
        <source>No error</source>
        <translation>Bez chyby</translation>
    </message>
    <message>
        <source>Protocol mismatch</source>
        <translation>Protokol neodpovídá</translation>
    </message>
    <message>
        <source>Hardware mismatch</source>
        <translation>Hardware neodpovídá</translation>
    </message>
    <message>
        <source>Device ID mismatch</source>
        <translation>ID zařízení neodpovídá</translation>
    </message>
    <message>
        <source>Error writing data</source>
        <translation>Chyba zápisu dat</translation>
    </message>
    <message>
        <source>CRC error</source>
        <translation>Chyba CRC</translation>
    </message>
    <message>
        <source>Data mismatch</source>
        <translation>Data neodpovídají</translation>
    </message>
    <message>
        <source>Unable to boot</source>
        <translation>Nelze spustit</translation>
    </message>
    <message>
        <source>Version mismatch</source>
        <translation>Verze neodpovídá</translation>
    </message>
    <message>
        <source>Flash already opened</source>
        <translation>Paměť flash je již otevřena</translation>
    </message>
    <message>
        <source>Error - not opened</source>
        <translation>Chyba – neotevřeno</translation>
    </message>
    <message>
        <source>Packet mismatch</source>
        <translation>Paket neodpovídá</translation>
    </message>
    <message>
        <source>Application CRC error</source>
        <translation>Chyba CRC aplikace</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Neznámá chyba</translation>
    </message>
    <message>
        <source>Connected: ID = [%1:%2], Firmware version: &lt;b&gt;%3&lt;/b&gt; &lt;i&gt;(HW=%4, BL=%5)&lt;/i&gt;</source>
        <translation>Připojeno: ID = [%1:%2], verze firmwaru: &lt;b&gt;%3&lt;/b&gt; &lt;i&gt;(HW=%4, BL=%5)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Update finished</source>
        <translation>Aktualizace dokončena</translation>
    </message>
    <message>
        <source>Device detected</source>
        <translation>Zařízení nalezeno</translation>
    </message>
    <message>
        <source>Error getting device info</source>
        <translation>Chyba při čtení údajů o zařízení</translation>
    </message>
    <message>
        <source>Device Disconnected</source>
        <translation>Zařízení odpojeno</translation>
    </message>
    <message>
        <source>No update file selected.</source>
        <translation>Není vybrán soubor aktualizace.</translation>
    </message>
    <message>
        <source>Invalid update file.</source>
        <translation>Neplatný soubor aktualizace.</translation>
    </message>
    <message>
        <source>Unable to open the update file.</source>
        <translation>Soubor aktualizace nelze otevřít.</translation>
    </message>
    <message>
        <source>Error programming the device. Please try again.</source>
        <translation>Chyba při programování zařízení. Zkuste to prosím znovu.</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About</source>
        <translation>O aplikaci</translation>
    </message>
    <message>
        <source>Release Notes</source>
        <translation>Poznámky k vydání</translation>
    </message>
    <message>
        <source>ORV Manager License</source>
        <translation>Licence ORV Manager</translation>
    </message>
    <message>
        <source>Qt License</source>
        <translation>Licence Qt</translation>
    </message>
    <message>
        <source>Built with Qt %1 on %2</source>
        <translation>Sestaveno s Qt %1 dne %2</translation>
    </message>
    <message>
        <source>ORV USB interface drivers: </source>
        <translation>Ovladače USB rozhraní ORV: </translation>
    </message>
    <message>
        <source>If you don&apos;t see a ORV USB interface in the list of serial ports, download software drivers from the link above.</source>
        <translation>Pokud v seznamu sériových portů nevidíte USB rozhraní ORV, stáhněte si ovladače z odkazu výše.</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Text not found.&lt;/b&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Text nebyl nalezen.&lt;/b&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>DialogDeviceFtp</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Obnovit</translation>
    </message>
    <message>
        <source>Refresh file list</source>
        <translation>Obnovit seznam souborů</translation>
    </message>
    <message>
        <source>Upload file</source>
        <translation>Nahrát soubor</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
    <message>
        <source>View files &quot;%1&quot;</source>
        <translation>Soubory zařízení „%1“</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Soubor</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Informace</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Stáhnout</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Uložit soubor</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Všechny soubory (*.*)</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Otevřít soubor</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Soubor existuje</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; exists. Overwrite?</source>
        <translation>Soubor „%1“ již existuje. Přepsat?</translation>
    </message>
    <message>
        <source>Really delete &lt;b&gt;&quot;%1&quot;&lt;/b&gt;?</source>
        <translation>Opravdu smazat &lt;b&gt;„%1“&lt;/b&gt;?</translation>
    </message>
    <message>
        <source>Error opening file</source>
        <translation>Chyba při otevírání souboru</translation>
    </message>
    <message>
        <source>Method unsupported</source>
        <translation>Operace není podporována</translation>
    </message>
    <message>
        <source>Error reading/writing file</source>
        <translation>Chyba při čtení/zápisu souboru</translation>
    </message>
    <message>
        <source>File operation error [%1]</source>
        <translation>Chyba souborové operace [%1]</translation>
    </message>
    <message>
        <source>File operation error</source>
        <translation>Chyba souborové operace</translation>
    </message>
    <message>
        <source>Open log file</source>
        <translation>Otevřít soubor záznamu</translation>
    </message>
    <message>
        <source>Open log file?&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;</source>
        <translation>Otevřít soubor záznamu?&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>DialogExportExcel</name>
    <message>
        <source>H:mm:ss</source>
        <translation>H:mm:ss</translation>
    </message>
    <message>
        <source>Export to Excel</source>
        <translation>Export do Excelu</translation>
    </message>
    <message>
        <source>Export settings</source>
        <translation>Nastavení exportu</translation>
    </message>
    <message>
        <source>100ms</source>
        <translation>100 ms</translation>
    </message>
    <message>
        <source>200ms</source>
        <translation>200 ms</translation>
    </message>
    <message>
        <source>400ms</source>
        <translation>400 ms</translation>
    </message>
    <message>
        <source>500ms</source>
        <translation>500 ms</translation>
    </message>
    <message>
        <source>1s</source>
        <translation>1 s</translation>
    </message>
    <message>
        <source>2s</source>
        <translation>2 s</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Čas začátku</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>Čas konce</translation>
    </message>
    <message>
        <source>Sampling period</source>
        <translation>Perioda vzorkování</translation>
    </message>
    <message>
        <source>Selected sensors</source>
        <translation>Vybrané senzory</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportovat</translation>
    </message>
    <message>
        <source>Save as Excel sheet</source>
        <translation>Uložit jako sešit Excelu</translation>
    </message>
    <message>
        <source>Excel files (*.xlsx);;CSV files (*.csv);;All files(*.*)</source>
        <translation>Soubory Excelu (*.xlsx);;Soubory CSV (*.csv);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>Excel Export Error</source>
        <translation>Chyba exportu do Excelu</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export Excel file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Soubor pro Excel nelze exportovat:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Exporting to CSV file...</source>
        <translation>Export do souboru CSV...</translation>
    </message>
    <message>
        <source>Exporting to Excel file...</source>
        <translation>Export do souboru Excelu...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
</context>
<context>
    <name>DialogKMLExport</name>
    <message>
        <source>KML Export Properties</source>
        <translation>Vlastnosti exportu KML</translation>
    </message>
    <message>
        <source>Coordinate properties</source>
        <translation>Vlastnosti souřadnic</translation>
    </message>
    <message>
        <source>GPS Latitude</source>
        <translation>Zeměpisná šířka GPS</translation>
    </message>
    <message>
        <source>GPS Longitude</source>
        <translation>Zeměpisná délka GPS</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Výška</translation>
    </message>
    <message>
        <source>%1%2. Param</source>
        <translation>%1%2. Parametr</translation>
    </message>
    <message>
        <source>%1%2. %3	[%4]</source>
        <translation>%1%2. %3	[%4]</translation>
    </message>
    <message>
        <source>Save as KML file</source>
        <translation>Uložit jako soubor KML</translation>
    </message>
    <message>
        <source>KML files (*.kml);;All files(*.*)</source>
        <translation>Soubory KML (*.kml);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>Sensor Error</source>
        <translation>Chyba senzoru</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export KML file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Sensor doesn&apos;t exist&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Soubor KML nelze exportovat:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Senzor neexistuje&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>KML Export Error</source>
        <translation>Chyba exportu KML</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export KML file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Soubor KML nelze exportovat:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>DialogMapExport</name>
    <message>
        <source>Export map</source>
        <translation>Export mapy</translation>
    </message>
    <message>
        <source>Latitude:</source>
        <translation>Zeměpisná šířka:</translation>
    </message>
    <message>
        <source>Longitude:</source>
        <translation>Zeměpisná délka:</translation>
    </message>
    <message>
        <source>Zoom:</source>
        <translation>Přiblížení:</translation>
    </message>
    <message>
        <source>Map type</source>
        <translation>Typ mapy</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exportovat...</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Info...</source>
        <translation>Informace...</translation>
    </message>
    <message>
        <source>Downloading files</source>
        <translation>Stahování souborů</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportovat</translation>
    </message>
    <message>
        <source>Select export directory</source>
        <translation>Vybrat složku pro export</translation>
    </message>
    <message>
        <source>Export directory: %1</source>
        <translation>Složka pro export: %1</translation>
    </message>
    <message>
        <source>Warning: Too many tiles.</source>
        <translation>Upozornění: Příliš mnoho dlaždic.</translation>
    </message>
    <message>
        <source>Exporting %1 of %2. %3 errors</source>
        <translation>Export %1 z %2. Chyb: %3</translation>
    </message>
    <message>
        <source>Zoom %1-%2 downloads %3 tiles. %4</source>
        <translation>Přiblížení %1-%2 stáhne %3 dlaždic. %4</translation>
    </message>
    <message>
        <source>Open Directory for Exporting</source>
        <translation>Otevřít složku pro export</translation>
    </message>
</context>
<context>
    <name>ExBusTableModel</name>
    <message>
        <source>Address</source>
        <translation>Adresa</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Velikost</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Hodnota</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Vlastnosti</translation>
    </message>
    <message>
        <source>%1	[0x%2]</source>
        <translation>%1	[0x%2]</translation>
    </message>
</context>
<context>
    <name>FileDownloader</name>
    <message>
        <source>Unexpected error: Unable to open in memory buffer!</source>
        <translation>Neočekávaná chyba: nelze otevřít vyrovnávací paměť!</translation>
    </message>
</context>
<context>
    <name>FileTransferClient</name>
    <message>
        <source>Filename &quot;%1&quot; too long (max %2 bytes)</source>
        <translation>Název souboru „%1“ je příliš dlouhý (nejvýše %2 bajtů)</translation>
    </message>
</context>
<context>
    <name>GPSMaps</name>
    <message>
        <source>roadmap</source>
        <translation>Silniční mapa</translation>
    </message>
    <message>
        <source>satellite</source>
        <translation>Satelitní</translation>
    </message>
    <message>
        <source>terrain</source>
        <translation>Terén</translation>
    </message>
    <message>
        <source>hybrid</source>
        <translation>Hybridní</translation>
    </message>
    <message>
        <source>Road</source>
        <translation>Silniční</translation>
    </message>
    <message>
        <source>AerialWithLabels</source>
        <translation>Letecká s popisky</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standardní</translation>
    </message>
</context>
<context>
    <name>InstallerLauncher</name>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>Unable to start the updater, please update manually.</source>
        <translation>Aktualizaci nelze spustit, aktualizujte prosím ručně.</translation>
    </message>
</context>
<context>
    <name>LogFileLoader</name>
    <message>
        <source>Vario</source>
        <translation>Vario</translation>
    </message>
    <message>
        <source>Motor off time: %1s, altitude: %2m</source>
        <translation>Vypnutí motoru: %1 s, výška: %2 m</translation>
    </message>
    <message>
        <source>Start Height time invalid</source>
        <translation>Čas startovní výšky je neplatný</translation>
    </message>
    <message>
        <source>Start Height time: %1s, altitude: %2m</source>
        <translation>Startovní výška: %1 s, výška: %2 m</translation>
    </message>
    <message>
        <source>Motor off time invalid</source>
        <translation>Čas vypnutí motoru je neplatný</translation>
    </message>
    <message>
        <source>Maximum altitude: %1m (%2s)</source>
        <translation>Maximální výška: %1 m (%2 s)</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>Senzor</translation>
    </message>
</context>
<context>
    <name>Logger</name>
    <message>
        <source>Application exit</source>
        <translation>Ukončení aplikace</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>Error creating user data</source>
        <translation>Chyba při vytváření uživatelských dat</translation>
    </message>
    <message>
        <source>&lt;b&gt;Error loading database&lt;/b&gt;&lt;br&gt;&lt;br&gt;Exiting...</source>
        <translation>&lt;b&gt;Chyba při načítání databáze&lt;/b&gt;&lt;br&gt;&lt;br&gt;Program se ukončí...</translation>
    </message>
    <message>
        <source>Test builds enabled! Start with &quot;-notest&quot; to disable.</source>
        <translation>Testovací verze jsou povoleny! Pro vypnutí spusťte program s „-notest“.</translation>
    </message>
    <message>
        <source>Open log file</source>
        <translation>Otevřít záznam</translation>
    </message>
    <message>
        <source>Select &amp; open log file</source>
        <translation>Vybrat a otevřít soubor záznamu</translation>
    </message>
    <message>
        <source>Close log file</source>
        <translation>Zavřít záznam</translation>
    </message>
    <message>
        <source>Export log file</source>
        <translation>Exportovat záznam</translation>
    </message>
    <message>
        <source>Export log to a file</source>
        <translation>Exportovat záznam do souboru</translation>
    </message>
    <message>
        <source>Export to Excel</source>
        <translation>Export do Excelu</translation>
    </message>
    <message>
        <source>Default layout</source>
        <translation>Výchozí rozvržení</translation>
    </message>
    <message>
        <source>Set default application layout</source>
        <translation>Nastavit výchozí rozvržení aplikace</translation>
    </message>
    <message>
        <source>Clear maps</source>
        <translation>Vymazat mapy</translation>
    </message>
    <message>
        <source>Clear all downloaded maps</source>
        <translation>Vymazat všechny stažené mapy</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Konec</translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation>Ukončit aplikaci</translation>
    </message>
    <message>
        <source>Device Updater</source>
        <translation>Aktualizace zařízení</translation>
    </message>
    <message>
        <source>GPS Logger App</source>
        <translation>Aplikace GPS Logger</translation>
    </message>
    <message>
        <source>Help contents</source>
        <translation>Obsah nápovědy</translation>
    </message>
    <message>
        <source>Changelog</source>
        <translation>Seznam změn</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Zkontrolovat aktualizace</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O aplikaci</translation>
    </message>
    <message>
        <source>Start Real-Time Recording</source>
        <translation>Spustit záznam v reálném čase</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Soubor</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Nástroje</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Nápověda</translation>
    </message>
    <message>
        <source>&lt;b&gt;Configuration not loaded&lt;/b&gt;&lt;br&gt;&lt;br&gt;Reinitializing...</source>
        <translation>&lt;b&gt;Konfigurace nebyla načtena&lt;/b&gt;&lt;br&gt;&lt;br&gt;Probíhá nová inicializace...</translation>
    </message>
    <message>
        <source>&lt;b&gt;Error loading logfile:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Chyba při načítání záznamu:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Error while closing</source>
        <translation>Chyba při zavírání</translation>
    </message>
    <message>
        <source>Unable to save application data</source>
        <translation>Data aplikace nelze uložit</translation>
    </message>
    <message>
        <source>Unable to save configuration</source>
        <translation>Konfiguraci nelze uložit</translation>
    </message>
    <message>
        <source>Layout error</source>
        <translation>Chyba rozvržení</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import default layout file&lt;/b&gt;</source>
        <translation>&lt;b&gt;Výchozí rozvržení nelze načíst&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Serial port connected</source>
        <translation>Sériový port připojen</translation>
    </message>
    <message>
        <source>Serial port closed</source>
        <translation>Sériový port uzavřen</translation>
    </message>
    <message>
        <source>Critical Error</source>
        <translation>Kritická chyba</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Znovu připojit</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
    <message>
        <source>Log files (*.log *.nmea *.txt);;All files(*.*)</source>
        <translation>Soubory záznamů (*.log *.nmea *.txt);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>Log file export</source>
        <translation>Export souboru záznamu</translation>
    </message>
    <message>
        <source>LOG files (*.log);;All files(*.*)</source>
        <translation>Soubory LOG (*.log);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>&lt;b&gt;Error exporting the log file:&lt;/b&gt; &lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Chyba při exportu souboru záznamu:&lt;/b&gt; &lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>New &lt;i&gt;testing&lt;/i&gt; version of ORV Manager is available: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Close the program and download the update?</source>
        <translation>Je k dispozici nová &lt;i&gt;testovací&lt;/i&gt; verze programu ORV Manager: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Zavřít program a stáhnout aktualizaci?</translation>
    </message>
    <message>
        <source>New version of ORV Manager is available: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Close the program and download the update?</source>
        <translation>Je k dispozici nová verze programu ORV Manager: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Zavřít program a stáhnout aktualizaci?</translation>
    </message>
    <message>
        <source>ORV Manager Update</source>
        <translation>Aktualizace ORV Manager</translation>
    </message>
    <message>
        <source>New definition of device updates from &lt;b&gt;%1&lt;/b&gt; is available.&lt;br&gt;&lt;br&gt;Download the definition?</source>
        <translation>Je k dispozici nová definice aktualizací zařízení z &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Stáhnout definici?</translation>
    </message>
    <message>
        <source>Error getting updates</source>
        <translation>Chyba při získávání aktualizací</translation>
    </message>
    <message>
        <source>Downloading: %1%</source>
        <translation>Stahování: %1 %</translation>
    </message>
    <message>
        <source>You are using the latest version of &lt;b&gt;ORV Manager (%1)&lt;/b&gt;</source>
        <translation>Používáte nejnovější verzi &lt;b&gt;ORV Manager (%1)&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>ModelFolderTree</name>
    <message>
        <source>File</source>
        <translation>Soubor</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Podrobnosti</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
</context>
<context>
    <name>ModelTableModel</name>
    <message>
        <source>Filename</source>
        <translation>Název souboru</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Snímek obrazovky</translation>
    </message>
    <message>
        <source>Model Data</source>
        <translation>Data modelu</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Rozvržení</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Vytvořeno</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Změněno</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>(%1 folders, %2 logs)</source>
        <translation>(složek: %1, záznamů: %2)</translation>
    </message>
</context>
<context>
    <name>SDLJoystick</name>
    <message>
        <source>Not connected (%1)</source>
        <translation>Nepřipojeno (%1)</translation>
    </message>
</context>
<context>
    <name>SaveFileDownloader</name>
    <message>
        <source>Unable to save output file &apos;%1&apos;.</source>
        <translation>Výstupní soubor „%1“ nelze uložit.</translation>
    </message>
</context>
<context>
    <name>SensorsModel</name>
    <message>
        <source>Unnamed sensor</source>
        <translation>Nepojmenovaný senzor</translation>
    </message>
    <message>
        <source>%1. Param</source>
        <translation>%1. Parametr</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>Senzor</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Hodnota</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>SerialComboBox</name>
    <message>
        <source>None</source>
        <translation>Žádný</translation>
    </message>
</context>
<context>
    <name>SerialPortWrapper</name>
    <message>
        <source>Device disconnected</source>
        <translation>Zařízení odpojeno</translation>
    </message>
    <message>
        <source>Error reading device</source>
        <translation>Chyba čtení zařízení</translation>
    </message>
    <message>
        <source>Error writing device</source>
        <translation>Chyba zápisu do zařízení</translation>
    </message>
    <message>
        <source>Cannot open serial port &quot;%1&quot;.
Error: %2</source>
        <translation>Sériový port „%1“ nelze otevřít.
Chyba: %2</translation>
    </message>
    <message>
        <source>Serial port failure!
Error: %1</source>
        <translation>Selhání sériového portu!
Chyba: %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;Serial port error:&lt;/b&gt;&lt;br&gt;%1</source>
        <translation>&lt;b&gt;Chyba sériového portu:&lt;/b&gt;&lt;br&gt;%1</translation>
    </message>
</context>
<context>
    <name>TableExport</name>
    <message>
        <source>Time</source>
        <translation>Čas</translation>
    </message>
    <message>
        <source>H:mm:ss.zzz</source>
        <translation>H:mm:ss.zzz</translation>
    </message>
</context>
<context>
    <name>TelemetryData</name>
    <message>
        <source>Unknown sensor</source>
        <translation>Neznámý senzor</translation>
    </message>
    <message>
        <source>Unable to open the log file %1: %2</source>
        <translation>Soubor záznamu %1 nelze otevřít: %2</translation>
    </message>
    <message>
        <source>Unable to write the log file %1: %2</source>
        <translation>Do souboru záznamu %1 nelze zapisovat: %2</translation>
    </message>
    <message>
        <source>The workbook %1 holds only the first %2 rows of the record</source>
        <translation>Sešit %1 obsahuje jen prvních %2 řádků záznamu</translation>
    </message>
    <message>
        <source>Unable to write the workbook %1: %2</source>
        <translation>Sešit %1 nelze zapsat: %2</translation>
    </message>
</context>
<context>
    <name>TelemetryEvent</name>
    <message>
        <source>Alarm code: %1</source>
        <translation>Kód alarmu: %1</translation>
    </message>
</context>
<context>
    <name>Values</name>
    <message>
        <source>Drag sensor param here</source>
        <translation>Sem přetáhněte parametr senzoru</translation>
    </message>
</context>
<context>
    <name>WidgetContainer</name>
    <message>
        <source>Menu</source>
        <translation>Nabídka</translation>
    </message>
    <message>
        <source>Add window horizontally</source>
        <translation>Přidat okno vodorovně</translation>
    </message>
    <message>
        <source>Add window vertically</source>
        <translation>Přidat okno svisle</translation>
    </message>
    <message>
        <source>&lt;b&gt;Set window type&lt;/b&gt;</source>
        <translation>&lt;b&gt;Nastavit typ okna&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Remove window</source>
        <translation>Odebrat okno</translation>
    </message>
    <message>
        <source>&lt;b&gt;Add to the right&lt;/b&gt;</source>
        <translation>&lt;b&gt;Přidat vpravo&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Add below&lt;/b&gt;</source>
        <translation>&lt;b&gt;Přidat dole&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>WidgetDeviceConfigInternal</name>
    <message>
        <source>&lt;br&gt;&lt;h1&gt;Device Configuration&lt;/h1&gt;Only a single configuration window is allowed.</source>
        <translation>&lt;br&gt;&lt;h1&gt;Nastavení zařízení&lt;/h1&gt;Může být otevřeno jen jedno okno nastavení.</translation>
    </message>
</context>
<context>
    <name>WidgetDeviceTree</name>
    <message>
        <source>Device</source>
        <translation>Zařízení</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Informace</translation>
    </message>
    <message>
        <source>Refresh sensor list</source>
        <translation>Obnovit seznam senzorů</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Verze %1</translation>
    </message>
    <message>
        <source>ID: [%1:%2], Version %3, HW %4</source>
        <translation>ID: [%1:%2], verze %3, HW %4</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Upravit</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizovat</translation>
    </message>
    <message>
        <source>View files</source>
        <translation>Soubory</translation>
    </message>
    <message>
        <source>Show files stored in the device</source>
        <translation>Zobrazit soubory uložené v zařízení</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Nastavit</translation>
    </message>
    <message>
        <source>Open the device configuration dialog</source>
        <translation>Otevřít okno nastavení zařízení</translation>
    </message>
</context>
<context>
    <name>WidgetExBusConfig</name>
    <message>
        <source>%1: Device Properties</source>
        <translation>%1: Vlastnosti zařízení</translation>
    </message>
    <message>
        <source>Error executing command</source>
        <translation>Chyba při provádění příkazu</translation>
    </message>
</context>
<context>
    <name>WidgetExBusParams</name>
    <message>
        <source>RW values are editable in test mode.</source>
        <translation>Hodnoty RW lze v testovacím režimu upravovat.</translation>
    </message>
    <message>
        <source>Export settings to file...</source>
        <translation>Exportovat nastavení do souboru...</translation>
    </message>
    <message>
        <source>Import settings from file...</source>
        <translation>Importovat nastavení ze souboru...</translation>
    </message>
    <message>
        <source>EX Bus Device Properties</source>
        <translation>Vlastnosti zařízení EX Bus</translation>
    </message>
    <message>
        <source>Device error</source>
        <translation>Chyba zařízení</translation>
    </message>
    <message>
        <source>Open EX Bus for export</source>
        <translation>Export dat EX Bus</translation>
    </message>
    <message>
        <source>JSON files (*.jsn);;All files(*.*)</source>
        <translation>Soubory JSON (*.jsn);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export device&lt;br&gt; configuration to a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Nastavení zařízení se nepodařilo&lt;br&gt; uložit do souboru:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Open EX Bus exported data</source>
        <translation>Otevřít exportovaná data EX Bus</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import device&lt;br&gt; configuration from a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Nastavení zařízení se nepodařilo&lt;br&gt; načíst ze souboru:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>WidgetFactory</name>
    <message>
        <source>Chart</source>
        <translation>Graf</translation>
    </message>
    <message>
        <source>GPS map</source>
        <translation>Mapa GPS</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Zařízení</translation>
    </message>
    <message>
        <source>Actual values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Device Config</source>
        <translation>Nastavení zařízení</translation>
    </message>
</context>
<context>
    <name>WidgetLogSensors</name>
    <message>
        <source>Unit</source>
        <translation>Jednotka</translation>
    </message>
    <message>
        <source>Start/stop real-time logging</source>
        <translation>Spustit/zastavit záznam v reálném čase</translation>
    </message>
    <message>
        <source>Realtime logging</source>
        <translation>Záznam v reálném čase</translation>
    </message>
    <message>
        <source>Delete sensor list</source>
        <translation>Smazat seznam senzorů</translation>
    </message>
    <message>
        <source>Delete sensors</source>
        <translation>Smazat senzory</translation>
    </message>
    <message>
        <source>Value and unit</source>
        <translation>Hodnota a jednotka</translation>
    </message>
    <message>
        <source>Set display unit</source>
        <translation>Nastavit zobrazovanou jednotku</translation>
    </message>
</context>
<context>
    <name>WidgetMaps</name>
    <message>
        <source>Zoom IN</source>
        <translation>Přiblížit</translation>
    </message>
    <message>
        <source>Zoom OUT</source>
        <translation>Oddálit</translation>
    </message>
    <message>
        <source>Set map type</source>
        <translation>Zvolit typ mapy</translation>
    </message>
    <message>
        <source>&lt;b&gt;Setup map type&lt;/b&gt;</source>
        <translation>&lt;b&gt;Nastavení typu mapy&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Set center</source>
        <translation>Vystředit</translation>
    </message>
    <message>
        <source>Export to KML...</source>
        <translation>Export do KML...</translation>
    </message>
    <message>
        <source>Export the GPS path to KML</source>
        <translation>Exportovat trasu GPS do KML</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Vlastnosti</translation>
    </message>
</context>
<context>
    <name>WidgetMapsProperties</name>
    <message>
        <source>Map properties</source>
        <translation>Vlastnosti mapy</translation>
    </message>
    <message>
        <source>Position sensor</source>
        <translation>Snímač polohy</translation>
    </message>
    <message>
        <source>Restrict displayed route</source>
        <translation>Omezit zobrazenou trasu</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Zeměpisná šířka</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Zeměpisná délka</translation>
    </message>
    <message>
        <source>Display only last</source>
        <translation>Zobrazit jen posledních</translation>
    </message>
    <message>
        <source>Line color</source>
        <translation>Barva čáry</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>Snímač</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Barva</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Hodnota</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Nenastaveno</translation>
    </message>
</context>
<context>
    <name>WidgetValuesQuick</name>
    <message>
        <source>Display error</source>
        <translation>Chyba zobrazení</translation>
    </message>
    <message>
        <source>Error encountered while loading graphics</source>
        <translation>Při načítání grafiky došlo k chybě</translation>
    </message>
    <message>
        <source>Remove &quot;%1&quot;</source>
        <translation>Odebrat „%1“</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Odebrat vše</translation>
    </message>
</context>
</TS>
