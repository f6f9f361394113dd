<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
<context>
    <name>AbstractDownloader</name>
    <message>
        <source>The download was restarted.</source>
        <translation>Stahování bylo spuštěno znovu.</translation>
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
    <message>
        <source>The download is larger than the %1 allowed.</source>
        <translation>Stahovaný soubor je větší než povolených %1.</translation>
    </message>
    <message>
        <source>The server sent the download in an encoding that was not asked for.</source>
        <translation>Server poslal stahovaný soubor v kódování, o které nebylo požádáno.</translation>
    </message>
    <message>
        <source>The download stalled: nothing arrived in time.</source>
        <translation>Stahování se zastavilo: nic nepřišlo včas.</translation>
    </message>
</context>
<context>
    <name>Brenavo_Home</name>
    <message>
        <source>Altimeter</source>
        <translation>Výškoměr</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Relative altitude</source>
        <translation>Relativní výška</translation>
    </message>
    <message>
        <source>Logging</source>
        <translation>Záznam</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
</context>
<context>
    <name>Brenavo_Settings</name>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Obecné</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Device mode</source>
        <translation>Režim zařízení</translation>
    </message>
    <message>
        <source>Vario sensitivity</source>
        <translation>Citlivost varia</translation>
    </message>
    <message>
        <source>Vario offset</source>
        <translation>Posun varia</translation>
    </message>
    <message>
        <source>Speed compensation</source>
        <translation>Kompenzace rychlosti</translation>
    </message>
    <message>
        <source>Round altitude to whole metres</source>
        <translation>Zaokrouhlit výšku na celé metry</translation>
    </message>
    <message>
        <source>Logging period</source>
        <translation>Perioda záznamu</translation>
    </message>
    <message>
        <source>Logging type</source>
        <translation>Typ záznamu</translation>
    </message>
    <message>
        <source>Calibration status</source>
        <translation>Stav kalibrace</translation>
    </message>
    <message>
        <source>Input E1 mode</source>
        <translation>Režim vstupu E1</translation>
    </message>
    <message>
        <source>Input E2 mode</source>
        <translation>Režim vstupu E2</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Allow motor restart</source>
        <translation>Povolit nový start motoru</translation>
    </message>
    <message>
        <source>Throttle idle</source>
        <translation>Volnoběh plynu</translation>
    </message>
    <message>
        <source>Shutdown altitude</source>
        <translation>Výška vypnutí</translation>
    </message>
    <message>
        <source>Shutdown time</source>
        <translation>Doba vypnutí</translation>
    </message>
    <message>
        <source>Task start type</source>
        <translation>Typ startu úlohy</translation>
    </message>
    <message>
        <source>Limiter type</source>
        <translation>Typ omezovače</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Vypínač</translation>
    </message>
    <message>
        <source>Switch type</source>
        <translation>Typ vypínače</translation>
    </message>
    <message>
        <source>Touch sensitivity</source>
        <translation>Citlivost dotyku</translation>
    </message>
    <message>
        <source>Capacity reset</source>
        <translation>Nulování kapacity</translation>
    </message>
    <message>
        <source>Device on the I2C input</source>
        <translation>Zařízení na vstupu I2C</translation>
    </message>
    <message>
        <source>Other telemetry systems</source>
        <translation>Jiné telemetrické systémy</translation>
    </message>
    <message>
        <source>Multiplex voltage slot</source>
        <translation>Slot napětí Multiplex</translation>
    </message>
    <message>
        <source>Multiplex current slot</source>
        <translation>Slot proudu Multiplex</translation>
    </message>
    <message>
        <source>Multiplex capacity slot</source>
        <translation>Slot kapacity Multiplex</translation>
    </message>
    <message>
        <source>Multiplex altitude slot</source>
        <translation>Slot výšky Multiplex</translation>
    </message>
    <message>
        <source>Multiplex vario slot</source>
        <translation>Slot varia Multiplex</translation>
    </message>
    <message>
        <source>Multiplex temperature slot</source>
        <translation>Slot teploty Multiplex</translation>
    </message>
    <message>
        <source>PowerBox telemetry ID</source>
        <translation>ID telemetrie PowerBox</translation>
    </message>
    <message>
        <source>Futaba telemetry slot 1</source>
        <translation>Slot telemetrie Futaba 1</translation>
    </message>
    <message>
        <source>Futaba telemetry slot 2</source>
        <translation>Slot telemetrie Futaba 2</translation>
    </message>
    <message>
        <source>Futaba telemetry slot 3</source>
        <translation>Slot telemetrie Futaba 3</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistika</translation>
    </message>
    <message>
        <source>Maximum energy</source>
        <translation>Maximální energie</translation>
    </message>
    <message>
        <source>Maximum power</source>
        <translation>Maximální výkon</translation>
    </message>
    <message>
        <source>Minimum temperature</source>
        <translation>Minimální teplota</translation>
    </message>
    <message>
        <source>Maximum temperature</source>
        <translation>Maximální teplota</translation>
    </message>
    <message>
        <source>Minimum vario</source>
        <translation>Minimální vario</translation>
    </message>
    <message>
        <source>Maximum vario</source>
        <translation>Maximální vario</translation>
    </message>
    <message>
        <source>Minimum altitude</source>
        <translation>Minimální výška</translation>
    </message>
    <message>
        <source>Maximum altitude</source>
        <translation>Maximální výška</translation>
    </message>
    <message>
        <source>Last motor time</source>
        <translation>Poslední doba motoru</translation>
    </message>
    <message>
        <source>Log counter</source>
        <translation>Počet záznamů</translation>
    </message>
</context>
<context>
    <name>Brenavo_Telemetry</name>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Live values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Arming state</source>
        <translation>Stav aktivace</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Proud</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Kapacita</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>Energie</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Výkon</translation>
    </message>
    <message>
        <source>Receiver voltage</source>
        <translation>Napětí přijímače</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Vario</source>
        <translation>Vario</translation>
    </message>
    <message>
        <source>Compensated vario</source>
        <translation>Kompenzované vario</translation>
    </message>
    <message>
        <source>Relative altitude</source>
        <translation>Relativní výška</translation>
    </message>
    <message>
        <source>Absolute altitude</source>
        <translation>Absolutní výška</translation>
    </message>
    <message>
        <source>Range-finder altitude</source>
        <translation>Výška z dálkoměru</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Tlak</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Rychlost</translation>
    </message>
    <message>
        <source>Throttle in</source>
        <translation>Vstup plynu</translation>
    </message>
    <message>
        <source>Throttle out</source>
        <translation>Výstup plynu</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>Šum</translation>
    </message>
    <message>
        <source>Average over 1 s</source>
        <translation>Průměr za 1 s</translation>
    </message>
    <message>
        <source>Average over 3 s</source>
        <translation>Průměr za 3 s</translation>
    </message>
    <message>
        <source>Average over 10 s</source>
        <translation>Průměr za 10 s</translation>
    </message>
    <message>
        <source>Vario mode</source>
        <translation>Režim varia</translation>
    </message>
    <message>
        <source>Landing check</source>
        <translation>Kontrola přistání</translation>
    </message>
    <message>
        <source>Timers</source>
        <translation>Časovače</translation>
    </message>
    <message>
        <source>Motor time</source>
        <translation>Doba chodu motoru</translation>
    </message>
    <message>
        <source>Motor task time</source>
        <translation>Doba motorové úlohy</translation>
    </message>
    <message>
        <source>Motor task 2 time</source>
        <translation>Doba motorové úlohy 2</translation>
    </message>
    <message>
        <source>Task time</source>
        <translation>Doba úlohy</translation>
    </message>
    <message>
        <source>Task 2 time</source>
        <translation>Doba úlohy 2</translation>
    </message>
    <message>
        <source>Touchdown time</source>
        <translation>Čas přistání</translation>
    </message>
    <message>
        <source>Fail-safe time</source>
        <translation>Doba fail-safe</translation>
    </message>
    <message>
        <source>Last channel time</source>
        <translation>Čas posledního kanálu</translation>
    </message>
    <message>
        <source>Inertial sensors</source>
        <translation>Inerciální senzory</translation>
    </message>
    <message>
        <source>Acceleration X</source>
        <translation>Zrychlení X</translation>
    </message>
    <message>
        <source>Acceleration Y</source>
        <translation>Zrychlení Y</translation>
    </message>
    <message>
        <source>Acceleration Z</source>
        <translation>Zrychlení Z</translation>
    </message>
    <message>
        <source>Total acceleration</source>
        <translation>Celkové zrychlení</translation>
    </message>
    <message>
        <source>Rotation rate X</source>
        <translation>Úhlová rychlost X</translation>
    </message>
    <message>
        <source>Rotation rate Y</source>
        <translation>Úhlová rychlost Y</translation>
    </message>
    <message>
        <source>Rotation rate Z</source>
        <translation>Úhlová rychlost Z</translation>
    </message>
    <message>
        <source>Gyro temperature</source>
        <translation>Teplota gyroskopu</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>Klonění</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Klopení</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>Zatáčení</translation>
    </message>
    <message>
        <source>Roll input</source>
        <translation>Vstup klonění</translation>
    </message>
    <message>
        <source>Pitch input</source>
        <translation>Vstup klopení</translation>
    </message>
    <message>
        <source>Yaw input</source>
        <translation>Vstup zatáčení</translation>
    </message>
    <message>
        <source>Throttle input</source>
        <translation>Vstup plynu</translation>
    </message>
    <message>
        <source>Flight mode</source>
        <translation>Letový režim</translation>
    </message>
    <message>
        <source>Calibration state</source>
        <translation>Stav kalibrace</translation>
    </message>
    <message>
        <source>Roll tuning</source>
        <translation>Ladění klonění</translation>
    </message>
    <message>
        <source>Pitch tuning</source>
        <translation>Ladění klopení</translation>
    </message>
    <message>
        <source>Yaw tuning</source>
        <translation>Ladění zatáčení</translation>
    </message>
    <message>
        <source>Vibration axis</source>
        <translation>Osa vibrací</translation>
    </message>
    <message>
        <source>Magnetometer calibration</source>
        <translation>Kalibrace magnetometru</translation>
    </message>
    <message>
        <source>Accelerometer calibration</source>
        <translation>Kalibrace akcelerometru</translation>
    </message>
    <message>
        <source>Gyro calibration</source>
        <translation>Kalibrace gyroskopu</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Poloha</translation>
    </message>
    <message>
        <source>Satellites</source>
        <translation>Satelity</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Zeměpisná šířka</translation>
    </message>
    <message>
        <source>South</source>
        <translation>Jih</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Zeměpisná délka</translation>
    </message>
    <message>
        <source>West</source>
        <translation>Západ</translation>
    </message>
    <message>
        <source>Distance from home</source>
        <translation>Vzdálenost od domova</translation>
    </message>
    <message>
        <source>Heading</source>
        <translation>Kurz</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>Azimut</translation>
    </message>
    <message>
        <source>Ground speed</source>
        <translation>Rychlost nad zemí</translation>
    </message>
    <message>
        <source>Position north</source>
        <translation>Poloha na sever</translation>
    </message>
    <message>
        <source>Position east</source>
        <translation>Poloha na východ</translation>
    </message>
    <message>
        <source>Timestamp</source>
        <translation>Časová značka</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Stav</translation>
    </message>
    <message>
        <source>Settings changed</source>
        <translation>Nastavení změněno</translation>
    </message>
    <message>
        <source>Values valid</source>
        <translation>Hodnoty platné</translation>
    </message>
    <message>
        <source>Sensor used</source>
        <translation>Použitý senzor</translation>
    </message>
    <message>
        <source>Flash request</source>
        <translation>Požadavek na paměť Flash</translation>
    </message>
    <message>
        <source>Barometer valid</source>
        <translation>Barometr platný</translation>
    </message>
    <message>
        <source>Inertial unit valid</source>
        <translation>Inerciální jednotka platná</translation>
    </message>
    <message>
        <source>Reboot needed</source>
        <translation>Nutný restart</translation>
    </message>
    <message>
        <source>Logging</source>
        <translation>Záznam</translation>
    </message>
    <message>
        <source>Free memory</source>
        <translation>Volná paměť</translation>
    </message>
    <message>
        <source>Available memory</source>
        <translation>Dostupná paměť</translation>
    </message>
    <message>
        <source>Debug 1</source>
        <translation>Ladění 1</translation>
    </message>
    <message>
        <source>Debug 2</source>
        <translation>Ladění 2</translation>
    </message>
    <message>
        <source>Debug 3</source>
        <translation>Ladění 3</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistika</translation>
    </message>
    <message>
        <source>Minimum voltage</source>
        <translation>Minimální napětí</translation>
    </message>
    <message>
        <source>Maximum voltage</source>
        <translation>Maximální napětí</translation>
    </message>
    <message>
        <source>Minimum receiver voltage</source>
        <translation>Minimální napětí přijímače</translation>
    </message>
    <message>
        <source>Maximum receiver voltage</source>
        <translation>Maximální napětí přijímače</translation>
    </message>
    <message>
        <source>Minimum current</source>
        <translation>Minimální proud</translation>
    </message>
    <message>
        <source>Maximum current</source>
        <translation>Maximální proud</translation>
    </message>
    <message>
        <source>Maximum capacity</source>
        <translation>Maximální kapacita</translation>
    </message>
    <message>
        <source>Maximum fade-outs</source>
        <translation>Maximum výpadků</translation>
    </message>
    <message>
        <source>Maximum speed</source>
        <translation>Maximální rychlost</translation>
    </message>
    <message>
        <source>Maximum G-force</source>
        <translation>Maximální přetížení</translation>
    </message>
    <message>
        <source>Maximum roll rate</source>
        <translation>Maximální rychlost klonění</translation>
    </message>
    <message>
        <source>Maximum pitch rate</source>
        <translation>Maximální rychlost klopení</translation>
    </message>
    <message>
        <source>Maximum yaw rate</source>
        <translation>Maximální rychlost zatáčení</translation>
    </message>
    <message>
        <source>Last voltage</source>
        <translation>Poslední napětí</translation>
    </message>
    <message>
        <source>Last F5J start altitude</source>
        <translation>Poslední startovní výška F5J</translation>
    </message>
    <message>
        <source>Last motor-off altitude</source>
        <translation>Poslední výška vypnutí motoru</translation>
    </message>
    <message>
        <source>Last motor task time</source>
        <translation>Poslední doba motorové úlohy</translation>
    </message>
    <message>
        <source>Last motor task 2 time</source>
        <translation>Poslední doba motorové úlohy 2</translation>
    </message>
    <message>
        <source>Last task time</source>
        <translation>Poslední doba úlohy</translation>
    </message>
    <message>
        <source>Last task 2 time</source>
        <translation>Poslední doba úlohy 2</translation>
    </message>
    <message>
        <source>Telemetry type</source>
        <translation>Typ telemetrie</translation>
    </message>
    <message>
        <source>Clear Min/Max</source>
        <translation>Smazat Min/Max</translation>
    </message>
    <message>
        <source>Min/Max values cleared.</source>
        <translation>Hodnoty Min/Max byly smazány.</translation>
    </message>
    <message>
        <source>Format Flash</source>
        <translation>Formátovat Flash</translation>
    </message>
    <message>
        <source>Really format the Flash memory?&lt;br&gt;&lt;br&gt;All its contents will be lost, including configuration.</source>
        <translation>Opravdu formátovat paměť Flash?&lt;br&gt;&lt;br&gt;Celý její obsah bude ztracen, včetně nastavení.</translation>
    </message>
    <message>
        <source>Delete logs</source>
        <translation>Smazat záznamy</translation>
    </message>
    <message>
        <source>Really delete all log files?</source>
        <translation>Opravdu smazat všechny záznamy?</translation>
    </message>
    <message>
        <source>Start/Stop</source>
        <translation>Spustit/zastavit</translation>
    </message>
</context>
<context>
    <name>Brinkel_EC_Calibration</name>
    <message>
        <source>Calibration</source>
        <translation>Kalibrace</translation>
    </message>
    <message>
        <source>Hall sensors</source>
        <translation>Hallovy senzory</translation>
    </message>
    <message>
        <source>Hall calibration status</source>
        <translation>Stav kalibrace Hallových senzorů</translation>
    </message>
    <message>
        <source>Calibration status</source>
        <translation>Stav kalibrace</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Poloha</translation>
    </message>
    <message>
        <source>Hall sensor %1</source>
        <translation>Hallův senzor %1</translation>
    </message>
    <message>
        <source>Hall calibration values</source>
        <translation>Kalibrační hodnoty Hallových senzorů</translation>
    </message>
    <message>
        <source>Sensor %1 low value</source>
        <translation>Senzor %1 – dolní hodnota</translation>
    </message>
    <message>
        <source>Sensor %1 Q value</source>
        <translation>Senzor %1 – hodnota Q</translation>
    </message>
    <message>
        <source>Calibration run 1</source>
        <translation>Kalibrace – běh 1</translation>
    </message>
    <message>
        <source>Calibration run 2</source>
        <translation>Kalibrace – běh 2</translation>
    </message>
    <message>
        <source>Stop calibration</source>
        <translation>Zastavit kalibraci</translation>
    </message>
    <message>
        <source>Calibration stopped.</source>
        <translation>Kalibrace byla zastavena.</translation>
    </message>
    <message>
        <source>Motor PWM</source>
        <translation>PWM motoru</translation>
    </message>
</context>
<context>
    <name>Brinkel_EC_CommonSet</name>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Obecné</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Startup beep</source>
        <translation>Pípání po zapnutí</translation>
    </message>
    <message>
        <source>Standby beep</source>
        <translation>Pípání v pohotovosti</translation>
    </message>
    <message>
        <source>Mechanism</source>
        <translation>Mechanismus</translation>
    </message>
    <message>
        <source>Hall position offset</source>
        <translation>Posun polohy Hallových senzorů</translation>
    </message>
    <message>
        <source>Maximum opening angle</source>
        <translation>Maximální úhel otevření</translation>
    </message>
    <message>
        <source>Opening time</source>
        <translation>Doba otevírání</translation>
    </message>
    <message>
        <source>Closing time</source>
        <translation>Doba zavírání</translation>
    </message>
    <message>
        <source>Maximum movement time</source>
        <translation>Maximální doba pohybu</translation>
    </message>
    <message>
        <source>Configuration locked</source>
        <translation>Nastavení zamčeno</translation>
    </message>
    <message>
        <source>Chain</source>
        <translation>Řetězení</translation>
    </message>
    <message>
        <source>Last device in the chain</source>
        <translation>Poslední zařízení v řetězu</translation>
    </message>
    <message>
        <source>Propagation delay</source>
        <translation>Zpoždění šíření</translation>
    </message>
    <message>
        <source>Error propagation in the chain</source>
        <translation>Šíření chyb v řetězu</translation>
    </message>
</context>
<context>
    <name>Brinkel_EC_Home</name>
    <message>
        <source>Mechanism controller</source>
        <translation>Regulátor mechanismu</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Controller status</source>
        <translation>Stav regulátoru</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Proud</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Poloha</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Pokročilé nastavení</translation>
    </message>
    <message>
        <source>Protection</source>
        <translation>Ochrana</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrace</translation>
    </message>
    <message>
        <source>Registers</source>
        <translation>Registry</translation>
    </message>
    <message>
        <source>Enable advanced configuration</source>
        <translation>Povolit pokročilé nastavení</translation>
    </message>
    <message>
        <source>Advanced configuration</source>
        <translation>Pokročilé nastavení</translation>
    </message>
    <message>
        <source>Access code</source>
        <translation>Přístupový kód</translation>
    </message>
</context>
<context>
    <name>Brinkel_EC_MotorSet</name>
    <message>
        <source>Advanced Settings</source>
        <translation>Pokročilé nastavení</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Motor direction</source>
        <translation>Směr otáčení motoru</translation>
    </message>
    <message>
        <source>Acceleration</source>
        <translation>Zrychlení</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Časování</translation>
    </message>
    <message>
        <source>Startup power</source>
        <translation>Startovací výkon</translation>
    </message>
    <message>
        <source>Motor type</source>
        <translation>Typ motoru</translation>
    </message>
    <message>
        <source>Controller mode</source>
        <translation>Režim regulátoru</translation>
    </message>
    <message>
        <source>Number of pole pairs</source>
        <translation>Počet párů pólů</translation>
    </message>
    <message>
        <source>Gear ratio</source>
        <translation>Převodový poměr</translation>
    </message>
    <message>
        <source>Active freewheeling</source>
        <translation>Aktivní volnoběh</translation>
    </message>
    <message>
        <source>Reverse wait time</source>
        <translation>Čekání na reverzaci</translation>
    </message>
    <message>
        <source>Brake</source>
        <translation>Brzda</translation>
    </message>
    <message>
        <source>Brake type</source>
        <translation>Typ brzdy</translation>
    </message>
    <message>
        <source>Brake start</source>
        <translation>Začátek brzdění</translation>
    </message>
    <message>
        <source>Brake end</source>
        <translation>Konec brzdění</translation>
    </message>
    <message>
        <source>Brake transition</source>
        <translation>Přechod brzdění</translation>
    </message>
    <message>
        <source>Brake wait time</source>
        <translation>Čekání na brzdu</translation>
    </message>
    <message>
        <source>Governor</source>
        <translation>Regulace otáček</translation>
    </message>
    <message>
        <source>RPM maximum</source>
        <translation>Maximum otáček</translation>
    </message>
    <message>
        <source>RPM minimum</source>
        <translation>Minimum otáček</translation>
    </message>
    <message>
        <source>Governor P gain</source>
        <translation>Zesílení P regulace</translation>
    </message>
    <message>
        <source>Governor I gain</source>
        <translation>Zesílení I regulace</translation>
    </message>
</context>
<context>
    <name>Brinkel_EC_Properties</name>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otevřít</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Zastavit</translation>
    </message>
</context>
<context>
    <name>Brinkel_EC_Protection</name>
    <message>
        <source>Protection</source>
        <translation>Ochrana</translation>
    </message>
    <message>
        <source>Current and temperature</source>
        <translation>Proud a teplota</translation>
    </message>
    <message>
        <source>Overcurrent protection</source>
        <translation>Ochrana proti nadproudu</translation>
    </message>
    <message>
        <source>Overcurrent limit</source>
        <translation>Mez nadproudu</translation>
    </message>
    <message>
        <source>Capacity reset type</source>
        <translation>Typ nulování kapacity</translation>
    </message>
    <message>
        <source>Temperature offset</source>
        <translation>Posun teploty</translation>
    </message>
    <message>
        <source>Run-time totals</source>
        <translation>Celkové provozní údaje</translation>
    </message>
    <message>
        <source>Over-voltage</source>
        <translation>Přepětí</translation>
    </message>
    <message>
        <source>Over-voltage over the limit</source>
        <translation>Přepětí nad mezí</translation>
    </message>
    <message>
        <source>Continuous over-voltage</source>
        <translation>Trvalé přepětí</translation>
    </message>
    <message>
        <source>Over-current</source>
        <translation>Nadproud</translation>
    </message>
    <message>
        <source>Over 80 °C</source>
        <translation>Nad 80 °C</translation>
    </message>
    <message>
        <source>Over 100 °C</source>
        <translation>Nad 100 °C</translation>
    </message>
    <message>
        <source>Commutation errors</source>
        <translation>Chyby komutace</translation>
    </message>
    <message>
        <source>Stop errors</source>
        <translation>Chyby zastavení</translation>
    </message>
    <message>
        <source>Cycles</source>
        <translation>Cykly</translation>
    </message>
</context>
<context>
    <name>Brinkel_EC_Telemetry</name>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Live values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Controller status</source>
        <translation>Stav regulátoru</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Proud</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Kapacita</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Throttle impulse</source>
        <translation>Impulz plynu</translation>
    </message>
    <message>
        <source>Motor PWM</source>
        <translation>PWM motoru</translation>
    </message>
    <message>
        <source>Motor RPM</source>
        <translation>Otáčky motoru</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Výkon</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>Energie</translation>
    </message>
    <message>
        <source>Inputs and outputs</source>
        <translation>Vstupy a výstupy</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Poloha</translation>
    </message>
    <message>
        <source>Position valid</source>
        <translation>Poloha platná</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistika</translation>
    </message>
    <message>
        <source>Minimum voltage</source>
        <translation>Minimální napětí</translation>
    </message>
    <message>
        <source>Maximum voltage</source>
        <translation>Maximální napětí</translation>
    </message>
    <message>
        <source>Minimum current</source>
        <translation>Minimální proud</translation>
    </message>
    <message>
        <source>Maximum current</source>
        <translation>Maximální proud</translation>
    </message>
    <message>
        <source>Maximum capacity</source>
        <translation>Maximální kapacita</translation>
    </message>
    <message>
        <source>Maximum power</source>
        <translation>Maximální výkon</translation>
    </message>
    <message>
        <source>Maximum RPM</source>
        <translation>Maximální otáčky</translation>
    </message>
    <message>
        <source>Minimum temperature</source>
        <translation>Minimální teplota</translation>
    </message>
    <message>
        <source>Maximum temperature</source>
        <translation>Maximální teplota</translation>
    </message>
    <message>
        <source>Operation time</source>
        <translation>Doba provozu</translation>
    </message>
    <message>
        <source>Cycles</source>
        <translation>Cykly</translation>
    </message>
    <message>
        <source>Alarm code</source>
        <translation>Kód alarmu</translation>
    </message>
    <message>
        <source>Clear Min/Max</source>
        <translation>Smazat Min/Max</translation>
    </message>
    <message>
        <source>Reset statistics</source>
        <translation>Vynulovat statistiky</translation>
    </message>
    <message>
        <source>Really reset all the statistics including &lt;br&gt;operation time and cycles count?</source>
        <translation>Opravdu vynulovat všechny statistiky včetně &lt;br&gt;doby provozu a počtu cyklů?</translation>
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
        <translation>Nastavení se nepodařilo importovat.</translation>
    </message>
    <message>
        <source>EXPORT: Select a file for writing</source>
        <translation>EXPORT: Vyberte soubor pro zápis</translation>
    </message>
    <message>
        <source>Could not export settings to a file.</source>
        <translation>Nastavení se nepodařilo exportovat do souboru.</translation>
    </message>
    <message>
        <source>Reset default</source>
        <translation>Resetovat</translation>
    </message>
    <message>
        <source>Really reset %1 to factory defaults?</source>
        <translation>Opravdu resetovat zařízení %1 do továrního nastavení?</translation>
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
        <translation>Obnovit nastavení ze zařízení.</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importovat</translation>
    </message>
    <message>
        <source>Import device settings from a file.</source>
        <translation>Importovat nastavení zařízení ze souboru.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportovat</translation>
    </message>
    <message>
        <source>Export device settings to a file.</source>
        <translation>Exportovat nastavení zařízení do souboru.</translation>
    </message>
    <message>
        <source>Restart the device.</source>
        <translation>Restartovat zařízení.</translation>
    </message>
    <message>
        <source>Reset device to factory defaults.</source>
        <translation>Resetovat zařízení do továrního nastavení.</translation>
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
    <message>
        <source>Cannot open file for writing.</source>
        <translation>Soubor nelze otevřít pro zápis.</translation>
    </message>
    <message>
        <source>File not valid.</source>
        <translation>Soubor není platný.</translation>
    </message>
    <message>
        <source>Memory error</source>
        <translation>Chyba paměti</translation>
    </message>
    <message>
        <source>Error opening file</source>
        <translation>Chyba při otevírání souboru</translation>
    </message>
    <message>
        <source>Error loading file</source>
        <translation>Chyba při načítání souboru</translation>
    </message>
    <message>
        <source>Device mismatch error.</source>
        <translation>Soubor patří k jinému typu zařízení.</translation>
    </message>
</context>
<context>
    <name>DevicePage</name>
    <message>
        <source>Device defaults have been set.</source>
        <translation>Zařízení bylo resetováno do továrního nastavení.</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Zařízení</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Název</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Verze firmwaru</translation>
    </message>
    <message>
        <source>Min/Max values cleared.</source>
        <translation>Hodnoty Min/Max byly smazány.</translation>
    </message>
</context>
<context>
    <name>DeviceProfiler</name>
    <message>
        <source>Log file export</source>
        <translation>Export záznamu</translation>
    </message>
    <message>
        <source>LOG files (*.log);;All files(*.*)</source>
        <translation>Soubory LOG (*.log);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>Start logging (interval %2ms)</source>
        <translation>Spustit záznam (interval %2 ms)</translation>
    </message>
    <message>
        <source>Stop logging</source>
        <translation>Zastavit záznam</translation>
    </message>
    <message>
        <source>Constant %1Rpm for %2</source>
        <translation>Konstantně %1 ot/min po dobu %2</translation>
    </message>
    <message>
        <source>Power set from %1% to %2% for %3</source>
        <translation>Výkon od %1 % do %2 % po dobu %3</translation>
    </message>
    <message>
        <source>Delay %2</source>
        <translation>Prodleva %2</translation>
    </message>
    <message>
        <source>Unknown command</source>
        <translation>Neznámý příkaz</translation>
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
    <name>Dial</name>
    <message>
        <source>Drag sensor param here</source>
        <translation>Sem přetáhněte parametr senzoru</translation>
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
        <translation>Licence ORV Manageru</translation>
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
        <translation>Otevřít záznam</translation>
    </message>
    <message>
        <source>Open log file?&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;</source>
        <translation>Otevřít záznam?&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to download the file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Soubor nelze stáhnout:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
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
        <translation>Exportovat do Excelu</translation>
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
    <message numerus="yes">
        <source>Zoom %1-%2 downloads %3 tiles. %4</source>
        <translation>
            <numerusform>Přiblížení %1-%2 stáhne %3 dlaždici. %4</numerusform>
            <numerusform>Přiblížení %1-%2 stáhne %3 dlaždice. %4</numerusform>
            <numerusform>Přiblížení %1-%2 stáhne %3 dlaždic. %4</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Directory for Exporting</source>
        <translation>Otevřít složku pro export</translation>
    </message>
</context>
<context>
    <name>DialogMapWizard</name>
    <message>
        <source>GPS Logger App</source>
        <translation>Aplikace GPS Logger</translation>
    </message>
    <message>
        <source>Introduction</source>
        <translation>Úvod</translation>
    </message>
    <message>
        <source>This wizard will guide you through the installation of the GPS Logger App. You will be able to download the offline maps for a specific place.</source>
        <translation>Tento průvodce vás provede instalací aplikace GPS Logger. Budete moci stáhnout offline mapy pro zvolené místo.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Detected transmitters:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Nalezené vysílače:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Install the GPS Logger App</source>
        <translation>Instalace aplikace GPS Logger</translation>
    </message>
    <message>
        <source>Select the desired action. The ORV Manager autodetects the application. In case of correct installation click &quot;No action&quot; and press &quot;Next&quot;.</source>
        <translation>Zvolte požadovanou akci. ORV Manager aplikaci rozpozná sám. Je-li nainstalována správně, zvolte „Žádná akce“ a stiskněte „Další“.</translation>
    </message>
    <message>
        <source>Select action</source>
        <translation>Zvolte akci</translation>
    </message>
    <message>
        <source>No action</source>
        <translation>Žádná akce</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Instalovat</translation>
    </message>
    <message>
        <source>Update/Reinstall</source>
        <translation>Aktualizovat/Přeinstalovat</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Odinstalovat</translation>
    </message>
    <message>
        <source>Performing selected actions</source>
        <translation>Provádění zvolených akcí</translation>
    </message>
    <message>
        <source>Please wait until all operations are finished.</source>
        <translation>Počkejte prosím, až budou všechny operace dokončeny.</translation>
    </message>
    <message>
        <source>Download map tiles</source>
        <translation>Stažení mapových dlaždic</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>&amp;Přeskočit</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Zavřít</translation>
    </message>
    <message>
        <source>(Incompatible hardware)</source>
        <translation>(Nekompatibilní hardware)</translation>
    </message>
    <message>
        <source>&quot;%1&quot;	VX/VS Version %2	%3</source>
        <translation>„%1“	VX/VS verze %2	%3</translation>
    </message>
    <message>
        <source>Reinstall   (You are using the latest version.)</source>
        <translation>Přeinstalovat   (Používáte nejnovější verzi.)</translation>
    </message>
    <message>
        <source>Update   (A different version has been detected. Please make an update.)</source>
        <translation>Aktualizovat   (Byla nalezena jiná verze. Proveďte prosím aktualizaci.)</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Potvrzení</translation>
    </message>
    <message>
        <source>Really uninstall GPS Logger App and all its settings?</source>
        <translation>Opravdu odinstalovat aplikaci GPS Logger a všechna její nastavení?</translation>
    </message>
    <message>
        <source>Copying files</source>
        <translation>Kopírování souborů</translation>
    </message>
    <message>
        <source>Installation failed</source>
        <translation>Instalace selhala</translation>
    </message>
    <message>
        <source>Unable to copy application files.&lt;br&gt;Aborting.&lt;ul&gt;&lt;li&gt;Source: %1&lt;/li&gt;&lt;li&gt;Destination: %2&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>Soubory aplikace nelze zkopírovat.&lt;br&gt;Přerušeno.&lt;ul&gt;&lt;li&gt;Zdroj: %1&lt;/li&gt;&lt;li&gt;Cíl: %2&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>This build of the ORV Manager carries a placeholder instead of the GPS Logger App, so it can neither install nor update the app. Uninstalling and the map export work as usual.</source>
        <translation>Toto sestavení ORV Manageru obsahuje místo aplikace GPS Logger jen zástupnou náhradu, proto aplikaci nemůže nainstalovat ani aktualizovat. Odinstalace a export map fungují jako obvykle.</translation>
    </message>
</context>
<context>
    <name>DialogUpdater</name>
    <message>
        <source>Device Updater</source>
        <translation>Aktualizace zařízení</translation>
    </message>
    <message>
        <source>Updater status</source>
        <translation>Stav aktualizace</translation>
    </message>
    <message>
        <source>Selected update</source>
        <translation>Vybraná aktualizace</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>Selected port:</source>
        <translation>Vybraný port:</translation>
    </message>
    <message>
        <source>Clear text</source>
        <translation>Smazat text</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Přehled</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtr</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Filter devices using wildcards&lt;br/&gt;* - matches zero or more of any characters&lt;br/&gt;? - matches any single character&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Filtrovat zařízení pomocí zástupných znaků&lt;br/&gt;* - odpovídá žádnému nebo více libovolným znakům&lt;br/&gt;? - odpovídá jednomu libovolnému znaku&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Clears the Filter</source>
        <translation>Vymaže filtr</translation>
    </message>
    <message>
        <source>Select update from list:</source>
        <translation>Ze seznamu:</translation>
    </message>
    <message>
        <source>  or</source>
        <translation>  nebo</translation>
    </message>
    <message>
        <source>Select a file...</source>
        <translation>Vybrat soubor...</translation>
    </message>
    <message>
        <source>Next device...</source>
        <translation>Další zařízení...</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizovat</translation>
    </message>
    <message>
        <source>Updater initialization</source>
        <translation>Inicializace aktualizace</translation>
    </message>
    <message>
        <source>Serial port closed</source>
        <translation>Sériový port uzavřen</translation>
    </message>
    <message>
        <source>yyyy-MM-dd hh:mm:ss</source>
        <translation>dd.MM.yyyy hh:mm:ss</translation>
    </message>
    <message>
        <source>Select the &lt;b&gt;update file&lt;/b&gt;</source>
        <translation>Vyberte &lt;b&gt;soubor aktualizace&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Info: &lt;a href=&quot;%1&quot; target=&quot;_blank&quot;&gt;%2&lt;/a&gt;</source>
        <translation>Informace: &lt;a href=&quot;%1&quot; target=&quot;_blank&quot;&gt;%2&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Open update file</source>
        <translation>Otevřít soubor aktualizace</translation>
    </message>
    <message>
        <source>Binary files (*.bin)</source>
        <translation>Binární soubory (*.bin)</translation>
    </message>
    <message>
        <source>Update file selected. Press &lt;b&gt;Update&lt;/b&gt; to proceed.</source>
        <translation>Soubor aktualizace je vybrán. Pokračujte tlačítkem &lt;b&gt;Aktualizovat&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Název</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Verze</translation>
    </message>
</context>
<context>
    <name>Druvel_Home</name>
    <message>
        <source>Controller reconfigured.</source>
        <translation>Regulátor byl přenastaven.</translation>
    </message>
    <message>
        <source>Common settings</source>
        <translation>Společná nastavení</translation>
    </message>
    <message>
        <source>Motor settings</source>
        <translation>Nastavení motoru</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
</context>
<context>
    <name>EFI_Home</name>
    <message>
        <source>Engine control unit</source>
        <translation>Řídicí jednotka motoru</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>RPM</source>
        <translation>Otáčky</translation>
    </message>
    <message>
        <source>Throttle status</source>
        <translation>Stav plynu</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Injection</source>
        <translation>Vstřikování</translation>
    </message>
    <message>
        <source>Injector calibration</source>
        <translation>Kalibrace vstřikovače</translation>
    </message>
    <message>
        <source>Throttle</source>
        <translation>Plyn</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Min/Max values</source>
        <translation>Hodnoty Min/Max</translation>
    </message>
    <message>
        <source>Tester</source>
        <translation>Tester</translation>
    </message>
</context>
<context>
    <name>EFI_InjectorCalibrate</name>
    <message>
        <source>Injector calibration</source>
        <translation>Kalibrace vstřikovače</translation>
    </message>
    <message>
        <source>Injector</source>
        <translation>Vstřikovač</translation>
    </message>
    <message>
        <source>Injector type</source>
        <translation>Typ vstřikovače</translation>
    </message>
    <message>
        <source>Injector basic opening time</source>
        <translation>Základní doba otevření vstřikovače</translation>
    </message>
    <message>
        <source>Opening time by voltage</source>
        <translation>Doba otevření podle napětí</translation>
    </message>
    <message>
        <source>Injector calibration voltage %1</source>
        <translation>Kalibrační napětí vstřikovače %1</translation>
    </message>
    <message>
        <source>Injector calibration value %1</source>
        <translation>Kalibrační hodnota vstřikovače %1</translation>
    </message>
</context>
<context>
    <name>EFI_Settings</name>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Obecné</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Injection mode</source>
        <translation>Režim vstřikování</translation>
    </message>
    <message>
        <source>Acceleration</source>
        <translation>Zrychlení</translation>
    </message>
    <message>
        <source>Gear ratio</source>
        <translation>Převodový poměr</translation>
    </message>
    <message>
        <source>Throttle RPM correction</source>
        <translation>Korekce otáček podle plynu</translation>
    </message>
    <message>
        <source>Throttle injection correction</source>
        <translation>Korekce vstřiku podle plynu</translation>
    </message>
    <message>
        <source>Throttle RPM expo</source>
        <translation>Expo otáček podle plynu</translation>
    </message>
    <message>
        <source>Altitude correction</source>
        <translation>Korekce na nadmořskou výšku</translation>
    </message>
    <message>
        <source>Servo interval</source>
        <translation>Interval serva</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Sytič</translation>
    </message>
    <message>
        <source>Choke temperature</source>
        <translation>Teplota sytiče</translation>
    </message>
    <message>
        <source>Choke addition below set temperature [×10 %]</source>
        <translation>Přídavek sytiče pod nastavenou teplotou [×10 %]</translation>
    </message>
    <message>
        <source>Choke temperature input</source>
        <translation>Teplotní vstup sytiče</translation>
    </message>
    <message>
        <source>Sensor 1</source>
        <translation>Senzor 1</translation>
    </message>
    <message>
        <source>Sensors 1-2</source>
        <translation>Senzory 1-2</translation>
    </message>
    <message>
        <source>Sensors 1-4</source>
        <translation>Senzory 1-4</translation>
    </message>
    <message>
        <source>Choke servo offset</source>
        <translation>Posun serva sytiče</translation>
    </message>
    <message>
        <source>Lambda control</source>
        <translation>Regulace lambda</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Vypnuto</translation>
    </message>
    <message>
        <source>Economy mode</source>
        <translation>Úsporný režim</translation>
    </message>
    <message>
        <source>All modes</source>
        <translation>Všechny režimy</translation>
    </message>
    <message>
        <source>Lambda minimum RPM [×100 RPM]</source>
        <translation>Minimální otáčky lambda [×100 ot/min]</translation>
    </message>
    <message>
        <source>Lambda maximum correction</source>
        <translation>Maximální korekce lambda</translation>
    </message>
    <message>
        <source>AFR in economy mode</source>
        <translation>AFR v úsporném režimu</translation>
    </message>
    <message>
        <source>AFR at maximum power</source>
        <translation>AFR při maximálním výkonu</translation>
    </message>
    <message>
        <source>Lambda gain</source>
        <translation>Zesílení lambda</translation>
    </message>
    <message>
        <source>Governor</source>
        <translation>Regulace otáček</translation>
    </message>
    <message>
        <source>Governor enable</source>
        <translation>Zapnutí regulace otáček</translation>
    </message>
    <message>
        <source>Maximum RPM</source>
        <translation>Maximální otáčky</translation>
    </message>
    <message>
        <source>Minimum RPM</source>
        <translation>Minimální otáčky</translation>
    </message>
    <message>
        <source>Governor P gain</source>
        <translation>Zesílení P regulace</translation>
    </message>
    <message>
        <source>Governor I gain</source>
        <translation>Zesílení I regulace</translation>
    </message>
    <message>
        <source>Governor servo start</source>
        <translation>Start serva regulace</translation>
    </message>
    <message>
        <source>Fuel</source>
        <translation>Palivo</translation>
    </message>
    <message>
        <source>Fuel unit</source>
        <translation>Jednotka paliva</translation>
    </message>
    <message>
        <source>Litre</source>
        <translation>Litr</translation>
    </message>
    <message>
        <source>Gallon</source>
        <translation>Galon</translation>
    </message>
    <message>
        <source>Fuel tank volume</source>
        <translation>Objem palivové nádrže</translation>
    </message>
    <message>
        <source>Capacity reset type</source>
        <translation>Typ nulování kapacity</translation>
    </message>
    <message>
        <source>CAN bus</source>
        <translation>Sběrnice CAN</translation>
    </message>
    <message>
        <source>CAN bus node ID</source>
        <translation>ID uzlu na sběrnici CAN</translation>
    </message>
    <message>
        <source>CAN bus bitrate</source>
        <translation>Přenosová rychlost sběrnice CAN</translation>
    </message>
    <message>
        <source>CAN bus EFI index</source>
        <translation>Index EFI na sběrnici CAN</translation>
    </message>
    <message>
        <source>CAN bus throttle channel</source>
        <translation>Kanál plynu na sběrnici CAN</translation>
    </message>
    <message>
        <source>CAN bus engine mode channel</source>
        <translation>Kanál režimu motoru na sběrnici CAN</translation>
    </message>
    <message>
        <source>CAN bus starter-generator channel</source>
        <translation>Kanál startéru-generátoru na sběrnici CAN</translation>
    </message>
</context>
<context>
    <name>EFI_SettingsInjection</name>
    <message>
        <source>Injection</source>
        <translation>Vstřikování</translation>
    </message>
    <message>
        <source>Injection time</source>
        <translation>Doba vstřiku</translation>
    </message>
    <message>
        <source>Injection time at low throttle</source>
        <translation>Doba vstřiku při nízkém plynu</translation>
    </message>
    <message>
        <source>Injection time at full throttle</source>
        <translation>Doba vstřiku při plném plynu</translation>
    </message>
    <message>
        <source>Minimum injection time</source>
        <translation>Minimální doba vstřiku</translation>
    </message>
    <message>
        <source>Injection boost when accelerating</source>
        <translation>Prodloužení vstřiku při zrychlení</translation>
    </message>
    <message>
        <source>Injection shift</source>
        <translation>Posun vstřiku</translation>
    </message>
    <message>
        <source>RPM at idle throttle</source>
        <translation>Otáčky při volnoběhu</translation>
    </message>
    <message>
        <source>Fuel pressure</source>
        <translation>Tlak paliva</translation>
    </message>
    <message>
        <source>Configured fuel pressure</source>
        <translation>Nastavený tlak paliva</translation>
    </message>
    <message>
        <source>Fuel pump gain</source>
        <translation>Zesílení palivového čerpadla</translation>
    </message>
    <message>
        <source>Injection length</source>
        <translation>Délka vstřiku</translation>
    </message>
</context>
<context>
    <name>EFI_SettingsThrottle</name>
    <message>
        <source>Throttle</source>
        <translation>Plyn</translation>
    </message>
    <message>
        <source>Endpoints</source>
        <translation>Koncové polohy</translation>
    </message>
    <message>
        <source>Endpoint minimum</source>
        <translation>Koncová poloha minimum</translation>
    </message>
    <message>
        <source>Endpoint maximum</source>
        <translation>Koncová poloha maximum</translation>
    </message>
    <message>
        <source>Throttle servo minimum</source>
        <translation>Minimum serva plynu</translation>
    </message>
    <message>
        <source>Throttle servo maximum</source>
        <translation>Maximum serva plynu</translation>
    </message>
    <message>
        <source>Live values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Throttle input</source>
        <translation>Vstup plynu</translation>
    </message>
    <message>
        <source>Throttle servo output</source>
        <translation>Výstup serva plynu</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Výkon</translation>
    </message>
    <message>
        <source>Calibrate Input</source>
        <translation>Kalibrovat vstup</translation>
    </message>
    <message>
        <source>Stop calibration</source>
        <translation>Zastavit kalibraci</translation>
    </message>
    <message>
        <source>Calibrate Servo</source>
        <translation>Kalibrovat servo</translation>
    </message>
    <message>
        <source>Stop servo calibration</source>
        <translation>Zastavit kalibraci serva</translation>
    </message>
    <message>
        <source>&lt;b&gt;Idle position check:&lt;/b&gt;&lt;br&gt;Is the throttle flap fully closed?</source>
        <translation>&lt;b&gt;Kontrola volnoběžné polohy:&lt;/b&gt;&lt;br&gt;Je škrticí klapka zcela zavřená?</translation>
    </message>
    <message>
        <source>Throttle calibration OK.</source>
        <translation>Kalibrace plynu v pořádku.</translation>
    </message>
    <message>
        <source>Throttle status: %1</source>
        <translation>Stav plynu: %1</translation>
    </message>
</context>
<context>
    <name>EFI_Telemetry</name>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Live values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>RPM</source>
        <translation>Otáčky</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Výkon</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Proud</translation>
    </message>
    <message>
        <source>Servo voltage</source>
        <translation>Napětí serva</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Throttle input</source>
        <translation>Vstup plynu</translation>
    </message>
    <message>
        <source>Throttle servo output</source>
        <translation>Výstup serva plynu</translation>
    </message>
    <message>
        <source>Injection length</source>
        <translation>Délka vstřiku</translation>
    </message>
    <message>
        <source>Fuel pressure</source>
        <translation>Tlak paliva</translation>
    </message>
    <message>
        <source>Fuel pump PWM</source>
        <translation>PWM palivového čerpadla</translation>
    </message>
    <message>
        <source>Fuel consumption</source>
        <translation>Spotřeba paliva</translation>
    </message>
    <message>
        <source>Choke enabled</source>
        <translation>Sytič zapnut</translation>
    </message>
    <message>
        <source>High power enabled</source>
        <translation>Vysoký výkon zapnut</translation>
    </message>
    <message>
        <source>Temperatures</source>
        <translation>Teploty</translation>
    </message>
    <message>
        <source>Temperature %1</source>
        <translation>Teplota %1</translation>
    </message>
    <message>
        <source>Lambda</source>
        <translation>Lambda</translation>
    </message>
    <message>
        <source>O2 sensor temperature</source>
        <translation>Teplota sondy O2</translation>
    </message>
    <message>
        <source>O2 sensor value</source>
        <translation>Hodnota sondy O2</translation>
    </message>
    <message>
        <source>Lambda status</source>
        <translation>Stav lambda</translation>
    </message>
    <message>
        <source>Lambda set-point</source>
        <translation>Požadovaná hodnota lambda</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Výška</translation>
    </message>
    <message>
        <source>Vario</source>
        <translation>Vario</translation>
    </message>
    <message>
        <source>Absolute altitude</source>
        <translation>Absolutní výška</translation>
    </message>
    <message>
        <source>Barometric pressure</source>
        <translation>Barometrický tlak</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Jednotka</translation>
    </message>
    <message>
        <source>5 V voltage</source>
        <translation>Napětí 5 V</translation>
    </message>
    <message>
        <source>Reference voltage</source>
        <translation>Referenční napětí</translation>
    </message>
    <message>
        <source>I/O state</source>
        <translation>Stav vstupů a výstupů</translation>
    </message>
    <message>
        <source>Throttle status</source>
        <translation>Stav plynu</translation>
    </message>
    <message>
        <source>Operation time of the run [s]</source>
        <translation>Doba provozu běhu [s]</translation>
    </message>
    <message>
        <source>Fuel of the run [l]</source>
        <translation>Palivo běhu [l]</translation>
    </message>
</context>
<context>
    <name>EFI_TelemetryMinMax</name>
    <message>
        <source>Min/Max values</source>
        <translation>Hodnoty Min/Max</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistika</translation>
    </message>
    <message>
        <source>Minimum voltage</source>
        <translation>Minimální napětí</translation>
    </message>
    <message>
        <source>Maximum voltage</source>
        <translation>Maximální napětí</translation>
    </message>
    <message>
        <source>Maximum current</source>
        <translation>Maximální proud</translation>
    </message>
    <message>
        <source>Maximum RPM</source>
        <translation>Maximální otáčky</translation>
    </message>
    <message>
        <source>Minimum temperature</source>
        <translation>Minimální teplota</translation>
    </message>
    <message>
        <source>Maximum temperature</source>
        <translation>Maximální teplota</translation>
    </message>
    <message>
        <source>Minimum vario</source>
        <translation>Minimální vario</translation>
    </message>
    <message>
        <source>Maximum vario</source>
        <translation>Maximální vario</translation>
    </message>
    <message>
        <source>Minimum altitude</source>
        <translation>Minimální výška</translation>
    </message>
    <message>
        <source>Maximum altitude</source>
        <translation>Maximální výška</translation>
    </message>
    <message>
        <source>Operation time</source>
        <translation>Doba provozu</translation>
    </message>
    <message>
        <source>Consumed fuel</source>
        <translation>Spotřebované palivo</translation>
    </message>
    <message>
        <source>Temperature offset</source>
        <translation>Posun teploty</translation>
    </message>
    <message>
        <source>Calibration status</source>
        <translation>Stav kalibrace</translation>
    </message>
    <message>
        <source>Status alarms</source>
        <translation>Alarmy stavu</translation>
    </message>
    <message>
        <source>Clear Min/Max</source>
        <translation>Smazat Min/Max</translation>
    </message>
    <message>
        <source>Min/Max values cleared.</source>
        <translation>Hodnoty Min/Max byly smazány.</translation>
    </message>
</context>
<context>
    <name>EFI_Tester</name>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>RPM</source>
        <translation>Otáčky</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Výkon</translation>
    </message>
    <message>
        <source>Throttle input</source>
        <translation>Vstup plynu</translation>
    </message>
    <message>
        <source>Throttle servo output</source>
        <translation>Výstup serva plynu</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Fuel pressure</source>
        <translation>Tlak paliva</translation>
    </message>
    <message>
        <source>Fuel consumption</source>
        <translation>Spotřeba paliva</translation>
    </message>
    <message>
        <source>Operation time of the run [s]</source>
        <translation>Doba provozu běhu [s]</translation>
    </message>
    <message>
        <source>Fuel of the run [l]</source>
        <translation>Palivo běhu [l]</translation>
    </message>
</context>
<context>
    <name>ESC_CommonSet</name>
    <message>
        <source>Common settings</source>
        <translation>Společná nastavení</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Obecné</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Controller mode</source>
        <translation>Režim regulátoru</translation>
    </message>
    <message>
        <source>Motor enable</source>
        <translation>Povolení motoru</translation>
    </message>
    <message>
        <source>Switch type</source>
        <translation>Typ vypínače</translation>
    </message>
    <message>
        <source>Backup battery type</source>
        <translation>Typ záložní baterie</translation>
    </message>
    <message>
        <source>Startup beep</source>
        <translation>Pípání po zapnutí</translation>
    </message>
    <message>
        <source>Standby beep</source>
        <translation>Pípání v pohotovosti</translation>
    </message>
    <message>
        <source>Throttle</source>
        <translation>Plyn</translation>
    </message>
    <message>
        <source>Manual endpoints</source>
        <translation>Ruční koncové polohy</translation>
    </message>
    <message>
        <source>Motor start</source>
        <translation>Start motoru</translation>
    </message>
    <message>
        <source>Motor full</source>
        <translation>Plný plyn motoru</translation>
    </message>
    <message>
        <source>Throttle-reverse channel</source>
        <translation>Kanál reverzace plynu</translation>
    </message>
    <message>
        <source>Reverse wait time</source>
        <translation>Čekání na reverzaci</translation>
    </message>
    <message>
        <source>Helicopter</source>
        <translation>Vrtulník</translation>
    </message>
    <message>
        <source>Heli spool-up time</source>
        <translation>Doba roztočení vrtulníku</translation>
    </message>
    <message>
        <source>Acceleration 0-100% in autorotation</source>
        <translation>Zrychlení 0–100 % v autorotaci</translation>
    </message>
    <message>
        <source>Maximum time for bailout autorotation</source>
        <translation>Maximální doba pro přerušení autorotace</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>BEC voltage</source>
        <translation>Napětí BEC</translation>
    </message>
    <message>
        <source>Capacity reset type</source>
        <translation>Typ nulování kapacity</translation>
    </message>
    <message>
        <source>Multiplex voltage slot</source>
        <translation>Slot napětí Multiplex</translation>
    </message>
    <message>
        <source>Multiplex current slot</source>
        <translation>Slot proudu Multiplex</translation>
    </message>
    <message>
        <source>Multiplex capacity slot</source>
        <translation>Slot kapacity Multiplex</translation>
    </message>
    <message>
        <source>PowerBox telemetry ID</source>
        <translation>ID telemetrie PowerBox</translation>
    </message>
</context>
<context>
    <name>ESC_Home</name>
    <message>
        <source>Speed controller</source>
        <translation>Regulátor otáček</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Controller status</source>
        <translation>Stav regulátoru</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Proud</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Common settings</source>
        <translation>Společná nastavení</translation>
    </message>
    <message>
        <source>Motor settings</source>
        <translation>Nastavení motoru</translation>
    </message>
    <message>
        <source>Protection</source>
        <translation>Ochrana</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
</context>
<context>
    <name>ESC_MotorSet</name>
    <message>
        <source>Motor settings</source>
        <translation>Nastavení motoru</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Motor direction</source>
        <translation>Směr otáčení motoru</translation>
    </message>
    <message>
        <source>Acceleration</source>
        <translation>Zrychlení</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Časování</translation>
    </message>
    <message>
        <source>Startup power</source>
        <translation>Startovací výkon</translation>
    </message>
    <message>
        <source>Motor type</source>
        <translation>Typ motoru</translation>
    </message>
    <message>
        <source>Number of pole pairs</source>
        <translation>Počet párů pólů</translation>
    </message>
    <message>
        <source>Gear ratio</source>
        <translation>Převodový poměr</translation>
    </message>
    <message>
        <source>Active freewheeling</source>
        <translation>Aktivní volnoběh</translation>
    </message>
    <message>
        <source>Brake</source>
        <translation>Brzda</translation>
    </message>
    <message>
        <source>Brake type</source>
        <translation>Typ brzdy</translation>
    </message>
    <message>
        <source>Brake start</source>
        <translation>Začátek brzdění</translation>
    </message>
    <message>
        <source>Brake end</source>
        <translation>Konec brzdění</translation>
    </message>
    <message>
        <source>Brake transition</source>
        <translation>Přechod brzdění</translation>
    </message>
    <message>
        <source>Brake wait time</source>
        <translation>Čekání na brzdu</translation>
    </message>
    <message>
        <source>Governor</source>
        <translation>Regulace otáček</translation>
    </message>
    <message>
        <source>RPM maximum</source>
        <translation>Maximum otáček</translation>
    </message>
    <message>
        <source>RPM minimum</source>
        <translation>Minimum otáček</translation>
    </message>
    <message>
        <source>Governor P gain</source>
        <translation>Zesílení P regulace</translation>
    </message>
    <message>
        <source>Governor I gain</source>
        <translation>Zesílení I regulace</translation>
    </message>
</context>
<context>
    <name>ESC_Protection</name>
    <message>
        <source>Protection</source>
        <translation>Ochrana</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Baterie</translation>
    </message>
    <message>
        <source>Cell count</source>
        <translation>Počet článků</translation>
    </message>
    <message>
        <source>Minimum cell voltage</source>
        <translation>Minimální napětí článku</translation>
    </message>
    <message>
        <source>Voltage cut-off</source>
        <translation>Vypnutí podle napětí</translation>
    </message>
    <message>
        <source>Current and temperature</source>
        <translation>Proud a teplota</translation>
    </message>
    <message>
        <source>Overcurrent protection</source>
        <translation>Ochrana proti nadproudu</translation>
    </message>
    <message>
        <source>Overcurrent limit</source>
        <translation>Mez nadproudu</translation>
    </message>
    <message>
        <source>Reduce PWM at 100 °C</source>
        <translation>Snížit PWM při 100 °C</translation>
    </message>
    <message>
        <source>Temperature offset</source>
        <translation>Posun teploty</translation>
    </message>
    <message>
        <source>Propeller</source>
        <translation>Vrtule</translation>
    </message>
    <message>
        <source>Propeller positioning</source>
        <translation>Polohování vrtule</translation>
    </message>
    <message>
        <source>Propeller positioning PWM</source>
        <translation>PWM polohování vrtule</translation>
    </message>
    <message>
        <source>Propeller positioning offset</source>
        <translation>Posun polohování vrtule</translation>
    </message>
    <message>
        <source>Propeller position hold time</source>
        <translation>Doba držení polohy vrtule</translation>
    </message>
</context>
<context>
    <name>ESC_STARTER_Home</name>
    <message>
        <source>Starter</source>
        <translation>Startér</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Controller status</source>
        <translation>Stav regulátoru</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Proud</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
</context>
<context>
    <name>ESC_STARTER_Setting</name>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Starter</source>
        <translation>Startér</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Controller mode</source>
        <translation>Režim regulátoru</translation>
    </message>
    <message>
        <source>Reverse at the end</source>
        <translation>Reverzace na konci</translation>
    </message>
    <message>
        <source>Propeller positioning</source>
        <translation>Polohování vrtule</translation>
    </message>
    <message>
        <source>Propeller positioning PWM</source>
        <translation>PWM polohování vrtule</translation>
    </message>
    <message>
        <source>Manual endpoints</source>
        <translation>Ruční koncové polohy</translation>
    </message>
    <message>
        <source>Motor start</source>
        <translation>Start motoru</translation>
    </message>
    <message>
        <source>Motor full</source>
        <translation>Plný plyn motoru</translation>
    </message>
    <message>
        <source>BEC voltage</source>
        <translation>Napětí BEC</translation>
    </message>
    <message>
        <source>Startup beep</source>
        <translation>Pípání po zapnutí</translation>
    </message>
    <message>
        <source>Standby beep</source>
        <translation>Pípání v pohotovosti</translation>
    </message>
    <message>
        <source>Protection</source>
        <translation>Ochrana</translation>
    </message>
    <message>
        <source>Cell count</source>
        <translation>Počet článků</translation>
    </message>
    <message>
        <source>Minimum cell voltage</source>
        <translation>Minimální napětí článku</translation>
    </message>
    <message>
        <source>Voltage cut-off</source>
        <translation>Vypnutí podle napětí</translation>
    </message>
    <message>
        <source>Overcurrent protection</source>
        <translation>Ochrana proti nadproudu</translation>
    </message>
    <message>
        <source>Overcurrent limit</source>
        <translation>Mez nadproudu</translation>
    </message>
    <message>
        <source>Reduce PWM at 100 °C</source>
        <translation>Snížit PWM při 100 °C</translation>
    </message>
    <message>
        <source>Temperature offset</source>
        <translation>Posun teploty</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Capacity reset type</source>
        <translation>Typ nulování kapacity</translation>
    </message>
    <message>
        <source>Multiplex voltage slot</source>
        <translation>Slot napětí Multiplex</translation>
    </message>
    <message>
        <source>Multiplex current slot</source>
        <translation>Slot proudu Multiplex</translation>
    </message>
    <message>
        <source>Multiplex capacity slot</source>
        <translation>Slot kapacity Multiplex</translation>
    </message>
</context>
<context>
    <name>ESC_STARTER_Telemetry</name>
    <message>
        <source>BEC voltage</source>
        <translation>Napětí BEC</translation>
    </message>
    <message>
        <source>Throttle override</source>
        <translation>Ruční ovládání plynu</translation>
    </message>
    <message>
        <source>Maximum energy</source>
        <translation>Maximální energie</translation>
    </message>
    <message>
        <source>Operation cycles</source>
        <translation>Provozní cykly</translation>
    </message>
    <message>
        <source>Operation time</source>
        <translation>Doba provozu</translation>
    </message>
</context>
<context>
    <name>ESC_Telemetry</name>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Controller status</source>
        <translation>Stav regulátoru</translation>
    </message>
    <message>
        <source>BEC voltage</source>
        <translation>Napětí BEC</translation>
    </message>
    <message>
        <source>BEC current</source>
        <translation>Proud BEC</translation>
    </message>
    <message>
        <source>External device</source>
        <translation>Externí zařízení</translation>
    </message>
    <message>
        <source>Maximum energy</source>
        <translation>Maximální energie</translation>
    </message>
    <message>
        <source>Operation time</source>
        <translation>Doba provozu</translation>
    </message>
    <message>
        <source>Live values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Proud</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Kapacita</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Throttle impulse</source>
        <translation>Impulz plynu</translation>
    </message>
    <message>
        <source>Motor PWM</source>
        <translation>PWM motoru</translation>
    </message>
    <message>
        <source>Motor RPM</source>
        <translation>Otáčky motoru</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Výkon</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>Energie</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistika</translation>
    </message>
    <message>
        <source>Minimum voltage</source>
        <translation>Minimální napětí</translation>
    </message>
    <message>
        <source>Maximum voltage</source>
        <translation>Maximální napětí</translation>
    </message>
    <message>
        <source>Minimum current</source>
        <translation>Minimální proud</translation>
    </message>
    <message>
        <source>Maximum current</source>
        <translation>Maximální proud</translation>
    </message>
    <message>
        <source>Maximum capacity</source>
        <translation>Maximální kapacita</translation>
    </message>
    <message>
        <source>Maximum power</source>
        <translation>Maximální výkon</translation>
    </message>
    <message>
        <source>Maximum RPM</source>
        <translation>Maximální otáčky</translation>
    </message>
    <message>
        <source>Minimum temperature</source>
        <translation>Minimální teplota</translation>
    </message>
    <message>
        <source>Maximum temperature</source>
        <translation>Maximální teplota</translation>
    </message>
    <message>
        <source>Alarm code</source>
        <translation>Kód alarmu</translation>
    </message>
    <message>
        <source>Calibration status</source>
        <translation>Stav kalibrace</translation>
    </message>
    <message>
        <source>Telemetry type</source>
        <translation>Typ telemetrie</translation>
    </message>
    <message>
        <source>Clear Min/Max</source>
        <translation>Smazat Min/Max</translation>
    </message>
</context>
<context>
    <name>EngineOverride</name>
    <message>
        <source>Override control</source>
        <translation>Ruční ovládání</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Výkon</translation>
    </message>
    <message>
        <source>RPM control</source>
        <translation>Řízení otáček</translation>
    </message>
    <message>
        <source>RPM</source>
        <translation>Otáčky</translation>
    </message>
    <message>
        <source>Economy mode</source>
        <translation>Úsporný režim</translation>
    </message>
    <message>
        <source>Engine control</source>
        <translation>Ovládání motoru</translation>
    </message>
</context>
<context>
    <name>EngineTester</name>
    <message>
        <source>Tester</source>
        <translation>Tester</translation>
    </message>
    <message>
        <source>Test profile</source>
        <translation>Testovací profil</translation>
    </message>
    <message>
        <source>Choose a profile</source>
        <translation>Vyberte profil</translation>
    </message>
    <message>
        <source>No profiles in %1</source>
        <translation>Ve složce %1 nejsou žádné profily</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Délka</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Step remaining</source>
        <translation>Zbývá z kroku</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Spustit</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Zastavit</translation>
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
    <name>FramelessWindow</name>
    <message>
        <source>Frameless Window (Dark Style)</source>
        <translation>Okno bez rámu (tmavý styl)</translation>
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
    <name>GPS_Home</name>
    <message>
        <source>GPS logger</source>
        <translation>GPS logger</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Satellites</source>
        <translation>Satelity</translation>
    </message>
    <message>
        <source>Distance from home</source>
        <translation>Vzdálenost od domova</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
</context>
<context>
    <name>GPS_Settings</name>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation>Přijímač</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Receiver profile</source>
        <translation>Profil přijímače</translation>
    </message>
    <message>
        <source>Satellite systems</source>
        <translation>Satelitní systémy</translation>
    </message>
    <message>
        <source>Type of SBAS (0 = all)</source>
        <translation>Typ SBAS (0 = všechny)</translation>
    </message>
    <message>
        <source>Minimum HDOP</source>
        <translation>Minimální HDOP</translation>
    </message>
    <message>
        <source>Minimum satellites</source>
        <translation>Minimální počet satelitů</translation>
    </message>
    <message>
        <source>Speed measurement</source>
        <translation>Měření rychlosti</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>Board rotation</source>
        <translation>Natočení desky</translation>
    </message>
    <message>
        <source>Fast mode</source>
        <translation>Rychlý režim</translation>
    </message>
    <message>
        <source>Home location</source>
        <translation>Domovská poloha</translation>
    </message>
    <message>
        <source>Automatic after fix</source>
        <translation>Automaticky po zaměření</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Ručně</translation>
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
        <source>Altitude</source>
        <translation>Výška</translation>
    </message>
    <message>
        <source>Magnetic field X</source>
        <translation>Magnetické pole X</translation>
    </message>
    <message>
        <source>Magnetic field Y</source>
        <translation>Magnetické pole Y</translation>
    </message>
    <message>
        <source>Magnetic field Z</source>
        <translation>Magnetické pole Z</translation>
    </message>
    <message>
        <source>Time and logging</source>
        <translation>Čas a záznam</translation>
    </message>
    <message>
        <source>Time zone</source>
        <translation>Časové pásmo</translation>
    </message>
    <message>
        <source>Daylight saving time</source>
        <translation>Letní čas</translation>
    </message>
    <message>
        <source>Time zone index</source>
        <translation>Index časového pásma</translation>
    </message>
    <message>
        <source>Logging period</source>
        <translation>Perioda záznamu</translation>
    </message>
    <message>
        <source>Logging type</source>
        <translation>Typ záznamu</translation>
    </message>
    <message>
        <source>Free memory</source>
        <translation>Volná paměť</translation>
    </message>
    <message>
        <source>Available memory</source>
        <translation>Dostupná paměť</translation>
    </message>
    <message>
        <source>Other telemetry systems</source>
        <translation>Jiné telemetrické systémy</translation>
    </message>
    <message>
        <source>Multiplex speed slot</source>
        <translation>Slot rychlosti Multiplex</translation>
    </message>
    <message>
        <source>Multiplex altitude slot</source>
        <translation>Slot výšky Multiplex</translation>
    </message>
    <message>
        <source>Multiplex distance slot</source>
        <translation>Slot vzdálenosti Multiplex</translation>
    </message>
    <message>
        <source>Multiplex satellites slot</source>
        <translation>Slot satelitů Multiplex</translation>
    </message>
    <message>
        <source>Multiplex course slot</source>
        <translation>Slot kurzu Multiplex</translation>
    </message>
    <message>
        <source>Multiplex temperature slot</source>
        <translation>Slot teploty Multiplex</translation>
    </message>
    <message>
        <source>PowerBox telemetry ID</source>
        <translation>ID telemetrie PowerBox</translation>
    </message>
    <message>
        <source>Futaba telemetry slot</source>
        <translation>Slot telemetrie Futaba</translation>
    </message>
    <message>
        <source>Telemetry type</source>
        <translation>Typ telemetrie</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistika</translation>
    </message>
    <message>
        <source>Maximum speed</source>
        <translation>Maximální rychlost</translation>
    </message>
    <message>
        <source>Maximum distance</source>
        <translation>Maximální vzdálenost</translation>
    </message>
    <message>
        <source>Minimum altitude</source>
        <translation>Minimální výška</translation>
    </message>
    <message>
        <source>Maximum altitude</source>
        <translation>Maximální výška</translation>
    </message>
    <message>
        <source>Last trip</source>
        <translation>Poslední trasa</translation>
    </message>
    <message>
        <source>Magnetometer offset X</source>
        <translation>Posun magnetometru X</translation>
    </message>
    <message>
        <source>Magnetometer offset Y</source>
        <translation>Posun magnetometru Y</translation>
    </message>
    <message>
        <source>Magnetometer offset Z</source>
        <translation>Posun magnetometru Z</translation>
    </message>
    <message>
        <source>Set Home Location</source>
        <translation>Nastavit domovskou polohu</translation>
    </message>
    <message>
        <source>Home location set.</source>
        <translation>Domovská poloha byla nastavena.</translation>
    </message>
    <message>
        <source>Format Flash</source>
        <translation>Formátovat Flash</translation>
    </message>
    <message>
        <source>Really format the Flash memory?&lt;br&gt;&lt;br&gt;All its contents will be lost, including configuration.</source>
        <translation>Opravdu formátovat paměť Flash?&lt;br&gt;&lt;br&gt;Celý její obsah bude ztracen, včetně nastavení.</translation>
    </message>
    <message>
        <source>Flash command executed.</source>
        <translation>Příkaz pro paměť Flash byl proveden.</translation>
    </message>
    <message>
        <source>Delete logs</source>
        <translation>Smazat záznamy</translation>
    </message>
    <message>
        <source>Really delete all log files?</source>
        <translation>Opravdu smazat všechny záznamy?</translation>
    </message>
</context>
<context>
    <name>GPS_Telemetry</name>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Poloha</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Satellites</source>
        <translation>Satelity</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Zeměpisná šířka</translation>
    </message>
    <message>
        <source>South</source>
        <translation>Jih</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Zeměpisná délka</translation>
    </message>
    <message>
        <source>West</source>
        <translation>Západ</translation>
    </message>
    <message>
        <source>Position north</source>
        <translation>Poloha na sever</translation>
    </message>
    <message>
        <source>Position east</source>
        <translation>Poloha na východ</translation>
    </message>
    <message>
        <source>Distance from home</source>
        <translation>Vzdálenost od domova</translation>
    </message>
    <message>
        <source>Heading</source>
        <translation>Kurz</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>Azimut</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Rychlost</translation>
    </message>
    <message>
        <source>Relative altitude</source>
        <translation>Relativní výška</translation>
    </message>
    <message>
        <source>Absolute altitude</source>
        <translation>Absolutní výška</translation>
    </message>
    <message>
        <source>Vario</source>
        <translation>Vario</translation>
    </message>
    <message>
        <source>Trip</source>
        <translation>Trasa</translation>
    </message>
    <message>
        <source>HDOP</source>
        <translation>HDOP</translation>
    </message>
    <message>
        <source>VDOP</source>
        <translation>VDOP</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Jednotka</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Čas</translation>
    </message>
    <message>
        <source>Timestamp</source>
        <translation>Časová značka</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Magnetometer X</source>
        <translation>Magnetometr X</translation>
    </message>
    <message>
        <source>Magnetometer Y</source>
        <translation>Magnetometr Y</translation>
    </message>
    <message>
        <source>Magnetometer Z</source>
        <translation>Magnetometr Z</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Settings changed</source>
        <translation>Nastavení změněno</translation>
    </message>
    <message>
        <source>Flash request</source>
        <translation>Požadavek na paměť Flash</translation>
    </message>
    <message>
        <source>Flash error</source>
        <translation>Chyba paměti Flash</translation>
    </message>
    <message>
        <source>Home location updated</source>
        <translation>Domovská poloha aktualizována</translation>
    </message>
    <message>
        <source>Telemetry valid</source>
        <translation>Telemetrie platná</translation>
    </message>
    <message>
        <source>Receiver hardware version</source>
        <translation>Hardwarová verze přijímače</translation>
    </message>
    <message>
        <source>Receiver software version</source>
        <translation>Softwarová verze přijímače</translation>
    </message>
    <message>
        <source>Clear Min/Max</source>
        <translation>Smazat Min/Max</translation>
    </message>
    <message>
        <source>Min/Max values cleared.</source>
        <translation>Hodnoty Min/Max byly smazány.</translation>
    </message>
    <message>
        <source>Set Home Location</source>
        <translation>Nastavit domovskou polohu</translation>
    </message>
    <message>
        <source>Home location set.</source>
        <translation>Domovská poloha byla nastavena.</translation>
    </message>
</context>
<context>
    <name>HttpTransfer</name>
    <message>
        <source>Protocol &quot;%1&quot; is unknown</source>
        <translation>Protokol „%1“ není znám</translation>
    </message>
    <message>
        <source>Unexpected error: the network access could not be set up.</source>
        <translation>Neočekávaná chyba: přístup k síti nelze připravit.</translation>
    </message>
    <message>
        <source>The answer is larger than the %1 allowed.</source>
        <translation>Odpověď je větší než povolených %1.</translation>
    </message>
    <message>
        <source>The answer did not come in time.</source>
        <translation>Odpověď nepřišla včas.</translation>
    </message>
    <message>
        <source>Host %1 not found</source>
        <translation>Hostitel %1 nebyl nalezen</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Spojení odmítnuto</translation>
    </message>
    <message>
        <source>The server gave no HTTP answer.</source>
        <translation>Server nedal žádnou odpověď HTTP.</translation>
    </message>
    <message>
        <source>The connection closed before the whole answer arrived.</source>
        <translation>Spojení se uzavřelo dříve, než přišla celá odpověď.</translation>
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
    <name>Kalvix_Home</name>
    <message>
        <source>Force gauge</source>
        <translation>Siloměr</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Load cell %1</source>
        <translation>Tenzometr %1</translation>
    </message>
    <message>
        <source>RPM</source>
        <translation>Otáčky</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Tester</source>
        <translation>Tester</translation>
    </message>
</context>
<context>
    <name>Kalvix_Settings</name>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Obecné</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Device number</source>
        <translation>Číslo zařízení</translation>
    </message>
    <message>
        <source>Alarm interval</source>
        <translation>Interval alarmu</translation>
    </message>
    <message>
        <source>Temperature alarm</source>
        <translation>Alarm teploty</translation>
    </message>
    <message>
        <source>Temperature offset</source>
        <translation>Posun teploty</translation>
    </message>
    <message>
        <source>Load cell calibration</source>
        <translation>Kalibrace tenzometrů</translation>
    </message>
    <message>
        <source>Load cell %1</source>
        <translation>Tenzometr %1</translation>
    </message>
    <message>
        <source>Load cell %1 calibration</source>
        <translation>Kalibrace tenzometru %1</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Minimum PWM</source>
        <translation>Minimální PWM</translation>
    </message>
    <message>
        <source>Maximum PWM</source>
        <translation>Maximální PWM</translation>
    </message>
    <message>
        <source>Minimum temperature</source>
        <translation>Minimální teplota</translation>
    </message>
    <message>
        <source>Maximum temperature</source>
        <translation>Maximální teplota</translation>
    </message>
</context>
<context>
    <name>Kalvix_Telemetry</name>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Live values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Load cell %1</source>
        <translation>Tenzometr %1</translation>
    </message>
    <message>
        <source>RPM</source>
        <translation>Otáčky</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Výkon</translation>
    </message>
    <message>
        <source>Motor PWM</source>
        <translation>PWM motoru</translation>
    </message>
    <message>
        <source>Motor start power</source>
        <translation>Startovací výkon motoru</translation>
    </message>
    <message>
        <source>Override control</source>
        <translation>Ruční ovládání</translation>
    </message>
    <message>
        <source>Manual throttle input [%]</source>
        <translation>Ruční ovládání plynu [%]</translation>
    </message>
    <message>
        <source>Manual throttle input [µs×4]</source>
        <translation>Ruční ovládání plynu [µs×4]</translation>
    </message>
    <message>
        <source>Potentiometer input</source>
        <translation>Vstup potenciometru</translation>
    </message>
    <message>
        <source>Throttle position</source>
        <translation>Poloha plynu</translation>
    </message>
    <message>
        <source>Cooler position</source>
        <translation>Poloha chladiče</translation>
    </message>
    <message>
        <source>Button state</source>
        <translation>Stav tlačítka</translation>
    </message>
    <message>
        <source>Temperatures</source>
        <translation>Teploty</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Temperature %1</source>
        <translation>Teplota %1</translation>
    </message>
    <message>
        <source>Outside temperature</source>
        <translation>Venkovní teplota</translation>
    </message>
    <message>
        <source>Fuel and lambda</source>
        <translation>Palivo a lambda</translation>
    </message>
    <message>
        <source>Fuel pressure</source>
        <translation>Tlak paliva</translation>
    </message>
    <message>
        <source>Fuel pressure regulator</source>
        <translation>Regulátor tlaku paliva</translation>
    </message>
    <message>
        <source>Fuel consumption</source>
        <translation>Spotřeba paliva</translation>
    </message>
    <message>
        <source>Fuel tank</source>
        <translation>Palivová nádrž</translation>
    </message>
    <message>
        <source>Injection length</source>
        <translation>Délka vstřiku</translation>
    </message>
    <message>
        <source>Lambda type</source>
        <translation>Typ lambda</translation>
    </message>
    <message>
        <source>Lambda setting</source>
        <translation>Nastavení lambda</translation>
    </message>
    <message>
        <source>Lambda value</source>
        <translation>Hodnota lambda</translation>
    </message>
    <message>
        <source>Lambda correction</source>
        <translation>Korekce lambda</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Jednotka</translation>
    </message>
    <message>
        <source>Unit voltage</source>
        <translation>Napětí jednotky</translation>
    </message>
    <message>
        <source>Servo voltage</source>
        <translation>Napětí serva</translation>
    </message>
    <message>
        <source>Reference voltage</source>
        <translation>Referenční napětí</translation>
    </message>
    <message>
        <source>Settings changed</source>
        <translation>Nastavení změněno</translation>
    </message>
    <message>
        <source>Valid</source>
        <translation>Platná</translation>
    </message>
    <message>
        <source>Sensor used</source>
        <translation>Použitý senzor</translation>
    </message>
    <message>
        <source>Reboot needed</source>
        <translation>Nutný restart</translation>
    </message>
    <message>
        <source>Protocol in use</source>
        <translation>Použitý protokol</translation>
    </message>
    <message>
        <source>Clear Min/Max</source>
        <translation>Smazat Min/Max</translation>
    </message>
    <message>
        <source>Min/Max values cleared.</source>
        <translation>Hodnoty Min/Max byly smazány.</translation>
    </message>
</context>
<context>
    <name>Kalvix_Tester</name>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Load cell %1</source>
        <translation>Tenzometr %1</translation>
    </message>
    <message>
        <source>RPM</source>
        <translation>Otáčky</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Výkon</translation>
    </message>
    <message>
        <source>Throttle position</source>
        <translation>Poloha plynu</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Fuel pressure</source>
        <translation>Tlak paliva</translation>
    </message>
    <message>
        <source>Fuel consumption</source>
        <translation>Spotřeba paliva</translation>
    </message>
</context>
<context>
    <name>Kor4_Home</name>
    <message>
        <source>Reboot needed to apply new settings</source>
        <translation>Pro použití nového nastavení je nutný restart</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
</context>
<context>
    <name>Kor6_Home</name>
    <message>
        <source>Servo outputs</source>
        <translation>Výstupy serv</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
</context>
<context>
    <name>Kor6_Settings</name>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>Výstup %1</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Obecné</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Servo output period (0 = automatic)</source>
        <translation>Perioda výstupu serv (0 = automaticky)</translation>
    </message>
    <message>
        <source>Fail-safe delay (0 = fail-safe off)</source>
        <translation>Zpoždění fail-safe (0 = fail-safe vypnut)</translation>
    </message>
    <message>
        <source>Input channel (1 to 24)</source>
        <translation>Vstupní kanál (1 až 24)</translation>
    </message>
    <message>
        <source>Output function</source>
        <translation>Funkce výstupu</translation>
    </message>
    <message>
        <source>Fail-safe type</source>
        <translation>Typ fail-safe</translation>
    </message>
    <message>
        <source>Fail-safe value</source>
        <translation>Hodnota fail-safe</translation>
    </message>
    <message>
        <source>Apply Fail-Safe from current input</source>
        <translation>Použít Fail-Safe z aktuálního vstupu</translation>
    </message>
    <message>
        <source>Really apply Fail-Safe positions from current input?</source>
        <translation>Opravdu použít polohy Fail-Safe z aktuálního vstupu?</translation>
    </message>
</context>
<context>
    <name>Kor6_Telemetry</name>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Live values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Packet counter</source>
        <translation>Počítadlo paketů</translation>
    </message>
    <message>
        <source>Settings changed</source>
        <translation>Nastavení změněno</translation>
    </message>
    <message>
        <source>Fade-outs</source>
        <translation>Výpadky</translation>
    </message>
    <message>
        <source>Servo data rate</source>
        <translation>Frekvence dat serv</translation>
    </message>
    <message>
        <source>Fail-safe time</source>
        <translation>Doba fail-safe</translation>
    </message>
    <message>
        <source>Outputs</source>
        <translation>Výstupy</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>Výstup %1</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistika</translation>
    </message>
    <message>
        <source>Minimum voltage</source>
        <translation>Minimální napětí</translation>
    </message>
    <message>
        <source>Maximum voltage</source>
        <translation>Maximální napětí</translation>
    </message>
    <message>
        <source>Minimum temperature</source>
        <translation>Minimální teplota</translation>
    </message>
    <message>
        <source>Maximum temperature</source>
        <translation>Maximální teplota</translation>
    </message>
    <message>
        <source>Temperature offset</source>
        <translation>Posun teploty</translation>
    </message>
    <message>
        <source>Telemetry type</source>
        <translation>Typ telemetrie</translation>
    </message>
    <message>
        <source>Clear Min/Max</source>
        <translation>Smazat Min/Max</translation>
    </message>
    <message>
        <source>Min/Max values cleared.</source>
        <translation>Hodnoty Min/Max byly smazány.</translation>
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
        <translation>Čas startovní výšky: %1 s, výška: %2 m</translation>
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
        <translation>Vybrat a otevřít záznam</translation>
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
        <translation>Exportovat do Excelu</translation>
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
        <translation>&lt;b&gt;Nastavení nebylo načteno&lt;/b&gt;&lt;br&gt;&lt;br&gt;Probíhá nová inicializace...</translation>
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
        <translation>Nastavení nelze uložit</translation>
    </message>
    <message>
        <source>Layout error</source>
        <translation>Chyba rozvržení</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import default layout file&lt;/b&gt;</source>
        <translation>&lt;b&gt;Výchozí rozvržení nelze importovat&lt;/b&gt;</translation>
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
        <translation>Záznamy (*.log *.nmea *.txt);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>Log file export</source>
        <translation>Export záznamu</translation>
    </message>
    <message>
        <source>LOG files (*.log);;All files(*.*)</source>
        <translation>Soubory LOG (*.log);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>&lt;b&gt;Error exporting the log file:&lt;/b&gt; &lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Chyba při exportu záznamu:&lt;/b&gt; &lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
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
        <translation>Aktualizace ORV Manageru</translation>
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
    <message>
        <source>&lt;b&gt;No telemetry found in the log file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;V záznamu nebyla nalezena žádná telemetrie:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>The update server could not be reached.</source>
        <translation>Server aktualizací není dostupný.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to check for updates&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Aktualizace nelze zkontrolovat&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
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
    <name>MotorStopButton</name>
    <message>
        <source>Motor Stop</source>
        <translation>Zastavit motor</translation>
    </message>
</context>
<context>
    <name>Pellix_Home</name>
    <message>
        <source>Variometer</source>
        <translation>Variometr</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Relative altitude</source>
        <translation>Relativní výška</translation>
    </message>
    <message>
        <source>Vario</source>
        <translation>Vario</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
</context>
<context>
    <name>Pellix_Settings</name>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Obecné</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Vario sensitivity</source>
        <translation>Citlivost varia</translation>
    </message>
    <message>
        <source>Round altitude to whole metres</source>
        <translation>Zaokrouhlit výšku na celé metry</translation>
    </message>
    <message>
        <source>Sea level pressure (hPa)</source>
        <translation>Tlak na hladině moře (hPa)</translation>
    </message>
    <message>
        <source>Vario zero-rate offset</source>
        <translation>Posun nuly varia</translation>
    </message>
    <message>
        <source>Alarms</source>
        <translation>Alarmy</translation>
    </message>
    <message>
        <source>Alarm interval</source>
        <translation>Interval alarmu</translation>
    </message>
    <message>
        <source>Altitude alarm</source>
        <translation>Alarm výšky</translation>
    </message>
    <message>
        <source>Vario alarm</source>
        <translation>Alarm varia</translation>
    </message>
    <message>
        <source>Other telemetry systems</source>
        <translation>Jiné telemetrické systémy</translation>
    </message>
    <message>
        <source>PowerBox telemetry ID</source>
        <translation>ID telemetrie PowerBox</translation>
    </message>
    <message>
        <source>Futaba telemetry slot</source>
        <translation>Slot telemetrie Futaba</translation>
    </message>
    <message>
        <source>Multiplex altitude slot</source>
        <translation>Slot výšky Multiplex</translation>
    </message>
    <message>
        <source>Multiplex vario slot</source>
        <translation>Slot varia Multiplex</translation>
    </message>
    <message>
        <source>Multiplex temperature slot</source>
        <translation>Slot teploty Multiplex</translation>
    </message>
</context>
<context>
    <name>Pellix_Telemetry</name>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Live values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Vario</source>
        <translation>Vario</translation>
    </message>
    <message>
        <source>Relative altitude</source>
        <translation>Relativní výška</translation>
    </message>
    <message>
        <source>Absolute altitude</source>
        <translation>Absolutní výška</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Tlak</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>Šum</translation>
    </message>
    <message>
        <source>Sensor used</source>
        <translation>Použitý senzor</translation>
    </message>
    <message>
        <source>Average over 1 s</source>
        <translation>Průměr za 1 s</translation>
    </message>
    <message>
        <source>Average over 3 s</source>
        <translation>Průměr za 3 s</translation>
    </message>
    <message>
        <source>Average over 10 s</source>
        <translation>Průměr za 10 s</translation>
    </message>
    <message>
        <source>Telemetry type</source>
        <translation>Typ telemetrie</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistika</translation>
    </message>
    <message>
        <source>Minimum vario</source>
        <translation>Minimální vario</translation>
    </message>
    <message>
        <source>Maximum vario</source>
        <translation>Maximální vario</translation>
    </message>
    <message>
        <source>Minimum altitude</source>
        <translation>Minimální výška</translation>
    </message>
    <message>
        <source>Maximum altitude</source>
        <translation>Maximální výška</translation>
    </message>
    <message>
        <source>Minimum temperature</source>
        <translation>Minimální teplota</translation>
    </message>
    <message>
        <source>Maximum temperature</source>
        <translation>Maximální teplota</translation>
    </message>
    <message>
        <source>Clear Min/Max</source>
        <translation>Smazat Min/Max</translation>
    </message>
    <message>
        <source>Min/Max values cleared.</source>
        <translation>Hodnoty Min/Max byly smazány.</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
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
    <name>Quendari_TWIN_Home</name>
    <message>
        <source>Twin voltage and current sensor</source>
        <translation>Dvojitý senzor napětí a proudu</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Voltage 1</source>
        <translation>Napětí 1</translation>
    </message>
    <message>
        <source>Voltage 2</source>
        <translation>Napětí 2</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
</context>
<context>
    <name>Quendari_TWIN_Settings</name>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Vypínač</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Switch type</source>
        <translation>Typ vypínače</translation>
    </message>
    <message>
        <source>Touch</source>
        <translation>Dotyk</translation>
    </message>
    <message>
        <source>Button</source>
        <translation>Tlačítko</translation>
    </message>
    <message>
        <source>Touch type</source>
        <translation>Typ dotyku</translation>
    </message>
    <message>
        <source>Touch sensitivity</source>
        <translation>Citlivost dotyku</translation>
    </message>
    <message>
        <source>Last on-state</source>
        <translation>Poslední stav zapnutí</translation>
    </message>
    <message>
        <source>Capacity reset</source>
        <translation>Nulování kapacity</translation>
    </message>
    <message>
        <source>Type of charging</source>
        <translation>Typ nabíjení</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Vypnuto</translation>
    </message>
    <message>
        <source>LiIon/LiPol</source>
        <translation>LiIon/LiPol</translation>
    </message>
    <message>
        <source>LiFe</source>
        <translation>LiFe</translation>
    </message>
    <message>
        <source>Temperature offset</source>
        <translation>Posun teploty</translation>
    </message>
    <message>
        <source>Protection</source>
        <translation>Ochrana</translation>
    </message>
    <message>
        <source>Voltage switching between batteries</source>
        <translation>Napětí přepnutí mezi bateriemi</translation>
    </message>
    <message>
        <source>Safe switch-off</source>
        <translation>Bezpečné vypnutí</translation>
    </message>
    <message>
        <source>Switch-off voltage</source>
        <translation>Napětí pro vypnutí</translation>
    </message>
    <message>
        <source>Over-current protection</source>
        <translation>Ochrana proti nadproudu</translation>
    </message>
    <message>
        <source>Shut-down current</source>
        <translation>Proud pro vypnutí</translation>
    </message>
    <message>
        <source>Telemetry and inputs</source>
        <translation>Telemetrie a vstupy</translation>
    </message>
    <message>
        <source>Multiplex voltage 1 slot</source>
        <translation>Slot napětí 1 Multiplex</translation>
    </message>
    <message>
        <source>Multiplex current 1 slot</source>
        <translation>Slot proudu 1 Multiplex</translation>
    </message>
    <message>
        <source>Multiplex capacity 1 slot</source>
        <translation>Slot kapacity 1 Multiplex</translation>
    </message>
    <message>
        <source>Multiplex voltage 2 slot</source>
        <translation>Slot napětí 2 Multiplex</translation>
    </message>
    <message>
        <source>Multiplex current 2 slot</source>
        <translation>Slot proudu 2 Multiplex</translation>
    </message>
    <message>
        <source>Multiplex capacity 2 slot</source>
        <translation>Slot kapacity 2 Multiplex</translation>
    </message>
    <message>
        <source>Hysteresis type</source>
        <translation>Typ hystereze</translation>
    </message>
    <message>
        <source>PowerBox telemetry ID</source>
        <translation>ID telemetrie PowerBox</translation>
    </message>
    <message>
        <source>Futaba telemetry slot 1</source>
        <translation>Slot telemetrie Futaba 1</translation>
    </message>
    <message>
        <source>Futaba telemetry slot 2</source>
        <translation>Slot telemetrie Futaba 2</translation>
    </message>
    <message>
        <source>Input E1 type</source>
        <translation>Typ vstupu E1</translation>
    </message>
    <message>
        <source>Input E2 type</source>
        <translation>Typ vstupu E2</translation>
    </message>
    <message>
        <source>Input E1 channel</source>
        <translation>Kanál vstupu E1</translation>
    </message>
    <message>
        <source>Input E2 channel</source>
        <translation>Kanál vstupu E2</translation>
    </message>
    <message>
        <source>Telemetry type</source>
        <translation>Typ telemetrie</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrace</translation>
    </message>
    <message>
        <source>Calibration status</source>
        <translation>Stav kalibrace</translation>
    </message>
    <message>
        <source>Current 1 zero</source>
        <translation>Proud 1 – nula</translation>
    </message>
    <message>
        <source>Current 1 slope</source>
        <translation>Proud 1 – strmost</translation>
    </message>
    <message>
        <source>Voltage 1 zero</source>
        <translation>Napětí 1 – nula</translation>
    </message>
    <message>
        <source>Voltage 1 slope</source>
        <translation>Napětí 1 – strmost</translation>
    </message>
    <message>
        <source>Current 2 zero</source>
        <translation>Proud 2 – nula</translation>
    </message>
    <message>
        <source>Current 2 slope</source>
        <translation>Proud 2 – strmost</translation>
    </message>
    <message>
        <source>Voltage 2 zero</source>
        <translation>Napětí 2 – nula</translation>
    </message>
    <message>
        <source>Voltage 2 slope</source>
        <translation>Napětí 2 – strmost</translation>
    </message>
    <message>
        <source>DAC calibration value</source>
        <translation>Kalibrační hodnota DAC</translation>
    </message>
</context>
<context>
    <name>Quendari_TWIN_Telemetry</name>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Live values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Voltage 1</source>
        <translation>Napětí 1</translation>
    </message>
    <message>
        <source>Current 1</source>
        <translation>Proud 1</translation>
    </message>
    <message>
        <source>Capacity 1</source>
        <translation>Kapacita 1</translation>
    </message>
    <message>
        <source>Voltage 2</source>
        <translation>Napětí 2</translation>
    </message>
    <message>
        <source>Current 2</source>
        <translation>Proud 2</translation>
    </message>
    <message>
        <source>Capacity 2</source>
        <translation>Kapacita 2</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Switching count</source>
        <translation>Počet přepnutí</translation>
    </message>
    <message>
        <source>Input E1</source>
        <translation>Vstup E1</translation>
    </message>
    <message>
        <source>Input E2</source>
        <translation>Vstup E2</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistika</translation>
    </message>
    <message>
        <source>Minimum voltage 1</source>
        <translation>Minimální napětí 1</translation>
    </message>
    <message>
        <source>Maximum voltage 1</source>
        <translation>Maximální napětí 1</translation>
    </message>
    <message>
        <source>Minimum current 1</source>
        <translation>Minimální proud 1</translation>
    </message>
    <message>
        <source>Maximum current 1</source>
        <translation>Maximální proud 1</translation>
    </message>
    <message>
        <source>Maximum capacity 1</source>
        <translation>Maximální kapacita 1</translation>
    </message>
    <message>
        <source>Battery 1 time</source>
        <translation>Doba baterie 1</translation>
    </message>
    <message>
        <source>Last voltage 1</source>
        <translation>Poslední napětí 1</translation>
    </message>
    <message>
        <source>Minimum voltage 2</source>
        <translation>Minimální napětí 2</translation>
    </message>
    <message>
        <source>Maximum voltage 2</source>
        <translation>Maximální napětí 2</translation>
    </message>
    <message>
        <source>Minimum current 2</source>
        <translation>Minimální proud 2</translation>
    </message>
    <message>
        <source>Maximum current 2</source>
        <translation>Maximální proud 2</translation>
    </message>
    <message>
        <source>Maximum capacity 2</source>
        <translation>Maximální kapacita 2</translation>
    </message>
    <message>
        <source>Battery 2 time</source>
        <translation>Doba baterie 2</translation>
    </message>
    <message>
        <source>Last voltage 2</source>
        <translation>Poslední napětí 2</translation>
    </message>
    <message>
        <source>Minimum temperature</source>
        <translation>Minimální teplota</translation>
    </message>
    <message>
        <source>Maximum temperature</source>
        <translation>Maximální teplota</translation>
    </message>
    <message>
        <source>Clear Min/Max</source>
        <translation>Smazat Min/Max</translation>
    </message>
    <message>
        <source>Min/Max values cleared.</source>
        <translation>Hodnoty Min/Max byly smazány.</translation>
    </message>
</context>
<context>
    <name>ROVANTA_CommonSet</name>
    <message>
        <source>Common settings</source>
        <translation>Společná nastavení</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Obecné</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Controller mode</source>
        <translation>Režim regulátoru</translation>
    </message>
    <message>
        <source>Stick control disabled</source>
        <translation>Ovládání pákou vypnuto</translation>
    </message>
    <message>
        <source>Startup beep</source>
        <translation>Pípání po zapnutí</translation>
    </message>
    <message>
        <source>Standby beep</source>
        <translation>Pípání v pohotovosti</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Předvolba</translation>
    </message>
    <message>
        <source>Throttle</source>
        <translation>Plyn</translation>
    </message>
    <message>
        <source>Manual endpoints</source>
        <translation>Ruční koncové polohy</translation>
    </message>
    <message>
        <source>Motor start</source>
        <translation>Start motoru</translation>
    </message>
    <message>
        <source>Motor full</source>
        <translation>Plný plyn motoru</translation>
    </message>
    <message>
        <source>Generator</source>
        <translation>Generátor</translation>
    </message>
    <message>
        <source>Target voltage</source>
        <translation>Cílové napětí</translation>
    </message>
    <message>
        <source>Automatic disconnect</source>
        <translation>Automatické odpojení</translation>
    </message>
    <message>
        <source>BEC voltage</source>
        <translation>Napětí BEC</translation>
    </message>
    <message>
        <source>Protection</source>
        <translation>Ochrana</translation>
    </message>
    <message>
        <source>Cell count</source>
        <translation>Počet článků</translation>
    </message>
    <message>
        <source>Minimum cell voltage</source>
        <translation>Minimální napětí článku</translation>
    </message>
    <message>
        <source>Voltage cut-off</source>
        <translation>Vypnutí podle napětí</translation>
    </message>
    <message>
        <source>Capacity cut-off</source>
        <translation>Vypnutí podle kapacity</translation>
    </message>
    <message>
        <source>Overcurrent protection</source>
        <translation>Ochrana proti nadproudu</translation>
    </message>
    <message>
        <source>Overcurrent limit</source>
        <translation>Mez nadproudu</translation>
    </message>
    <message>
        <source>Reduce PWM at 100 °C</source>
        <translation>Snížit PWM při 100 °C</translation>
    </message>
    <message>
        <source>Capacity reset type</source>
        <translation>Typ nulování kapacity</translation>
    </message>
</context>
<context>
    <name>ROVANTA_Home</name>
    <message>
        <source>Motor controller and generator</source>
        <translation>Regulátor motoru a generátor</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Napětí</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Proud</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Předvolba</translation>
    </message>
    <message>
        <source>Common settings</source>
        <translation>Společná nastavení</translation>
    </message>
    <message>
        <source>Motor settings</source>
        <translation>Nastavení motoru</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Předvolby</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
</context>
<context>
    <name>ROVANTA_MotorSet</name>
    <message>
        <source>Motor settings</source>
        <translation>Nastavení motoru</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Motor direction</source>
        <translation>Směr otáčení motoru</translation>
    </message>
    <message>
        <source>Acceleration</source>
        <translation>Zrychlení</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Časování</translation>
    </message>
    <message>
        <source>Startup power</source>
        <translation>Startovací výkon</translation>
    </message>
    <message>
        <source>Motor type</source>
        <translation>Typ motoru</translation>
    </message>
    <message>
        <source>Motor KV</source>
        <translation>KV motoru</translation>
    </message>
    <message>
        <source>Number of pole pairs</source>
        <translation>Počet párů pólů</translation>
    </message>
    <message>
        <source>Gear ratio</source>
        <translation>Převodový poměr</translation>
    </message>
    <message>
        <source>Start-kick reverse time</source>
        <translation>Doba zpětného startovacího impulzu</translation>
    </message>
    <message>
        <source>Active freewheeling</source>
        <translation>Aktivní volnoběh</translation>
    </message>
    <message>
        <source>Brake</source>
        <translation>Brzda</translation>
    </message>
    <message>
        <source>Brake type</source>
        <translation>Typ brzdy</translation>
    </message>
    <message>
        <source>Brake start</source>
        <translation>Začátek brzdění</translation>
    </message>
    <message>
        <source>Brake end</source>
        <translation>Konec brzdění</translation>
    </message>
    <message>
        <source>Brake transition</source>
        <translation>Přechod brzdění</translation>
    </message>
    <message>
        <source>Brake wait time</source>
        <translation>Čekání na brzdu</translation>
    </message>
    <message>
        <source>Governor and generator</source>
        <translation>Regulace otáček a generátor</translation>
    </message>
    <message>
        <source>RPM maximum (highest generator power)</source>
        <translation>Maximum otáček (nejvyšší výkon generátoru)</translation>
    </message>
    <message>
        <source>RPM minimum (start generating)</source>
        <translation>Minimum otáček (začátek generování)</translation>
    </message>
    <message>
        <source>Governor P gain</source>
        <translation>Zesílení P regulace</translation>
    </message>
    <message>
        <source>Governor I gain</source>
        <translation>Zesílení I regulace</translation>
    </message>
    <message>
        <source>Governor D gain</source>
        <translation>Zesílení D regulace</translation>
    </message>
    <message>
        <source>Maximum generator current</source>
        <translation>Maximální proud generátoru</translation>
    </message>
    <message>
        <source>Maximum boost current</source>
        <translation>Maximální proud posílení</translation>
    </message>
    <message>
        <source>Current control coefficient of the generator</source>
        <translation>Koeficient řízení proudu generátoru</translation>
    </message>
    <message>
        <source>RPM control integral gain</source>
        <translation>Integrační zesílení regulace otáček</translation>
    </message>
    <message>
        <source>RPM servo minimum</source>
        <translation>Minimum serva otáček</translation>
    </message>
    <message>
        <source>RPM servo maximum</source>
        <translation>Maximum serva otáček</translation>
    </message>
</context>
<context>
    <name>ROVANTA_Presets</name>
    <message>
        <source>Presets</source>
        <translation>Předvolby</translation>
    </message>
    <message>
        <source>Preset in use</source>
        <translation>Použitá předvolba</translation>
    </message>
    <message>
        <source>Preset number</source>
        <translation>Číslo předvolby</translation>
    </message>
    <message>
        <source>Apply preset</source>
        <translation>Použít předvolbu</translation>
    </message>
    <message>
        <source>Controller reconfigured.</source>
        <translation>Regulátor byl přenastaven.</translation>
    </message>
</context>
<context>
    <name>ROVANTA_Telemetry</name>
    <message>
        <source>BEC voltage</source>
        <translation>Napětí BEC</translation>
    </message>
    <message>
        <source>BEC current</source>
        <translation>Proud BEC</translation>
    </message>
    <message>
        <source>External device</source>
        <translation>Externí zařízení</translation>
    </message>
    <message>
        <source>Motor temperature</source>
        <translation>Teplota motoru</translation>
    </message>
    <message>
        <source>Temperature received at</source>
        <translation>Čas příjmu teploty</translation>
    </message>
    <message>
        <source>RPM servo position</source>
        <translation>Poloha serva otáček</translation>
    </message>
    <message>
        <source>Reference voltage</source>
        <translation>Referenční napětí</translation>
    </message>
    <message>
        <source>Throttle override</source>
        <translation>Ruční ovládání plynu</translation>
    </message>
    <message>
        <source>Maximum motor temperature</source>
        <translation>Maximální teplota motoru</translation>
    </message>
    <message>
        <source>Last on-state</source>
        <translation>Poslední stav zapnutí</translation>
    </message>
</context>
<context>
    <name>RecordedFile</name>
    <message>
        <source>%1 is the log being recorded. Stop the recording, or choose another file.</source>
        <translation>Do souboru %1 se právě zapisuje záznam. Zastavte záznam, nebo zvolte jiný soubor.</translation>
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
        <translation>Informace</translation>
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
    <name>SimpleWebViewer</name>
    <message>
        <source>Loading...</source>
        <translation>Načítání...</translation>
    </message>
    <message>
        <source>Connection error.</source>
        <translation>Chyba připojení.</translation>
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
        <translation>Záznam %1 nelze otevřít: %2</translation>
    </message>
    <message>
        <source>Unable to write the log file %1: %2</source>
        <translation>Do záznamu %1 nelze zapisovat: %2</translation>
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
    <name>Telvo_Boot</name>
    <message>
        <source>Competition</source>
        <translation>Soutěž</translation>
    </message>
    <message>
        <source>Last flight</source>
        <translation>Poslední let</translation>
    </message>
    <message>
        <source>F5J altitude</source>
        <translation>Výška F5J</translation>
    </message>
    <message>
        <source>Motor-off altitude</source>
        <translation>Výška vypnutí motoru</translation>
    </message>
    <message>
        <source>Motor-on time</source>
        <translation>Doba chodu motoru</translation>
    </message>
    <message>
        <source>Live values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Motor time</source>
        <translation>Doba chodu motoru</translation>
    </message>
    <message>
        <source>Throttle in</source>
        <translation>Vstup plynu</translation>
    </message>
    <message>
        <source>Throttle out</source>
        <translation>Výstup plynu</translation>
    </message>
    <message>
        <source>Relative altitude</source>
        <translation>Relativní výška</translation>
    </message>
    <message>
        <source>Clear Min/Max</source>
        <translation>Smazat Min/Max</translation>
    </message>
    <message>
        <source>Min/Max values cleared.</source>
        <translation>Hodnoty Min/Max byly smazány.</translation>
    </message>
</context>
<context>
    <name>Telvo_Home</name>
    <message>
        <source>Flight analysis sensor</source>
        <translation>Senzor pro analýzu letu</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Relative altitude</source>
        <translation>Relativní výška</translation>
    </message>
    <message>
        <source>Vario</source>
        <translation>Vario</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Device mode</source>
        <translation>Režim zařízení</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Competition</source>
        <translation>Soutěž</translation>
    </message>
</context>
<context>
    <name>Telvo_Settings</name>
    <message>
        <source>Motor cut-off</source>
        <translation>Vypnutí motoru</translation>
    </message>
    <message>
        <source>Device mode</source>
        <translation>Režim zařízení</translation>
    </message>
    <message>
        <source>Allow motor restart</source>
        <translation>Povolit nový start motoru</translation>
    </message>
    <message>
        <source>Throttle low signal</source>
        <translation>Signál minimálního plynu</translation>
    </message>
    <message>
        <source>Motor-off time</source>
        <translation>Doba do vypnutí motoru</translation>
    </message>
    <message>
        <source>Motor-off altitude</source>
        <translation>Výška vypnutí motoru</translation>
    </message>
</context>
<context>
    <name>Telvo_Telemetry</name>
    <message>
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Throttle in</source>
        <translation>Vstup plynu</translation>
    </message>
    <message>
        <source>Throttle out</source>
        <translation>Výstup plynu</translation>
    </message>
    <message>
        <source>Motor time</source>
        <translation>Doba chodu motoru</translation>
    </message>
</context>
<context>
    <name>UpdateCheckerWorker</name>
    <message>
        <source>No update server is set.</source>
        <translation>Není nastaven žádný server aktualizací.</translation>
    </message>
    <message>
        <source>The update server could not be reached: %1</source>
        <translation>Server aktualizací není dostupný: %1</translation>
    </message>
    <message>
        <source>The update server&apos;s answer names no version.</source>
        <translation>Odpověď serveru aktualizací neuvádí žádnou verzi.</translation>
    </message>
    <message>
        <source>The update server has no update information (it answered %1).</source>
        <translation>Server aktualizací nemá žádné informace o aktualizacích (odpověděl %1).</translation>
    </message>
    <message>
        <source>The update server&apos;s answer could not be read: %1</source>
        <translation>Odpověď serveru aktualizací nelze přečíst: %1</translation>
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
    <name>WidgetDial</name>
    <message>
        <source>Display error</source>
        <translation>Chyba zobrazení</translation>
    </message>
    <message>
        <source>Error encountered while loading graphics</source>
        <translation>Při načítání grafiky došlo k chybě</translation>
    </message>
    <message>
        <source>Latest values</source>
        <translation>Poslední hodnoty</translation>
    </message>
    <message>
        <source>Values under cursor</source>
        <translation>Hodnoty pod kurzorem</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Vlastnosti...</translation>
    </message>
    <message>
        <source>Remove sensor</source>
        <translation>Odebrat senzor</translation>
    </message>
</context>
<context>
    <name>WidgetDialProperties</name>
    <message>
        <source>Dial properties</source>
        <translation>Vlastnosti budíku</translation>
    </message>
    <message>
        <source>Automatic range</source>
        <translation>Automatický rozsah</translation>
    </message>
    <message>
        <source>Manual range: Maximum</source>
        <translation>Ruční rozsah: maximum</translation>
    </message>
    <message>
        <source>Manual range: Minimum</source>
        <translation>Ruční rozsah: minimum</translation>
    </message>
</context>
<context>
    <name>WidgetExBusConfig</name>
    <message>
        <source>%1: Device Properties</source>
        <translation>%1: Nastavení zařízení</translation>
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
        <translation>&lt;b&gt;Nastavení zařízení se nepodařilo&lt;br&gt; exportovat do souboru:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Open EX Bus exported data</source>
        <translation>Otevřít exportovaná data EX Bus</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import device&lt;br&gt; configuration from a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Nastavení zařízení se nepodařilo&lt;br&gt; importovat ze souboru:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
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
    <name>WidgetGraph</name>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;</source>
        <translation>&lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Vlastnosti...</translation>
    </message>
    <message>
        <source>Auto zoom</source>
        <translation>Automatické měřítko</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Odebrat</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Motiv</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Bílý</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Černý</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Šedý</translation>
    </message>
    <message>
        <source>Properties &quot;%1&quot;</source>
        <translation>Vlastnosti „%1“</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Odebrat vše</translation>
    </message>
    <message>
        <source>Export image to a file</source>
        <translation>Exportovat obrázek do souboru</translation>
    </message>
    <message>
        <source>Export image...</source>
        <translation>Exportovat obrázek...</translation>
    </message>
    <message>
        <source>Show time grid</source>
        <translation>Zobrazit časovou mřížku</translation>
    </message>
    <message>
        <source>Reset view</source>
        <translation>Resetovat zobrazení</translation>
    </message>
    <message>
        <source>Set theme &amp; background</source>
        <translation>Nastavit motiv a pozadí</translation>
    </message>
    <message>
        <source>Set theme</source>
        <translation>Nastavit motiv</translation>
    </message>
</context>
<context>
    <name>WidgetGraphExport</name>
    <message>
        <source>Export PNG image</source>
        <translation>Export obrázku PNG</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>Obrázky PNG (*.png)</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Velikost</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Soubor existuje</translation>
    </message>
    <message>
        <source>File exists. Overwrite?</source>
        <translation>Soubor existuje. Přepsat?</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>Nelze zapsat %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export the image:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Obrázek nelze exportovat:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>WidgetGraphProperties</name>
    <message>
        <source>Visual properties</source>
        <translation>Vzhled</translation>
    </message>
    <message>
        <source>Set color...</source>
        <translation>Nastavit barvu...</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Barva</translation>
    </message>
    <message>
        <source>Fill chart</source>
        <translation>Vyplnit graf</translation>
    </message>
    <message>
        <source>Axis properties</source>
        <translation>Vlastnosti osy</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Zobrazit mřížku</translation>
    </message>
    <message>
        <source>Shows grid on Y axis</source>
        <translation>Zobrazí mřížku na ose Y</translation>
    </message>
    <message>
        <source>Lock &quot;Y&quot; axis</source>
        <translation>Zamknout osu „Y“</translation>
    </message>
    <message>
        <source>Lock the range against accidental changes</source>
        <translation>Zamkne rozsah proti nechtěným změnám</translation>
    </message>
    <message>
        <source>Automatic range</source>
        <translation>Automatický rozsah</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Maximální hodnota</translation>
    </message>
    <message>
        <source>Minimum value</source>
        <translation>Minimální hodnota</translation>
    </message>
    <message>
        <source>Display unit</source>
        <translation>Zobrazená jednotka</translation>
    </message>
    <message>
        <source>Set the units to be displayed</source>
        <translation>Nastaví zobrazované jednotky</translation>
    </message>
    <message>
        <source>Set as default sensor properties</source>
        <translation>Nastavit jako výchozí vlastnosti senzoru</translation>
    </message>
    <message>
        <source>Chart properties: %1</source>
        <translation>Vlastnosti grafu: %1</translation>
    </message>
</context>
<context>
    <name>WidgetHorizon</name>
    <message>
        <source>Properties</source>
        <translation>Vlastnosti</translation>
    </message>
</context>
<context>
    <name>WidgetHorizonProperties</name>
    <message>
        <source>Horizon properties</source>
        <translation>Vlastnosti umělého horizontu</translation>
    </message>
    <message>
        <source>Selected sensors</source>
        <translation>Vybrané senzory</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Klopení</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>Klonění</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Nenastaveno</translation>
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
        <translation>Exportovat do KML...</translation>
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
        <translation>Senzor polohy</translation>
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
        <translation>Senzor</translation>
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
<context>
    <name>ZQ310ID_Home</name>
    <message>
        <source>Engine sensor</source>
        <translation>Senzor motoru</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Revolutions</source>
        <translation>Otáčky</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
</context>
<context>
    <name>ZQ310ID_Motor</name>
    <message>
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Motor description</source>
        <translation>Popis motoru</translation>
    </message>
    <message>
        <source>Use motor description</source>
        <translation>Použít popis motoru</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Ne</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ano</translation>
    </message>
    <message>
        <source>Motor description locked</source>
        <translation>Popis motoru uzamčen</translation>
    </message>
    <message>
        <source>Motor type</source>
        <translation>Typ motoru</translation>
    </message>
    <message>
        <source>Product type ID</source>
        <translation>ID typu výrobku</translation>
    </message>
    <message>
        <source>KV (rpm per volt)</source>
        <translation>KV (otáčky na volt)</translation>
    </message>
    <message>
        <source>Internal resistance</source>
        <translation>Vnitřní odpor</translation>
    </message>
    <message>
        <source>Maximum revolutions</source>
        <translation>Maximální otáčky</translation>
    </message>
    <message>
        <source>Poles</source>
        <translation>Póly</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Časování</translation>
    </message>
    <message>
        <source>Acceleration</source>
        <translation>Zrychlení</translation>
    </message>
    <message>
        <source>Maximum current</source>
        <translation>Maximální proud</translation>
    </message>
    <message>
        <source>Maximum voltage</source>
        <translation>Maximální napětí</translation>
    </message>
    <message>
        <source>Recommended start power</source>
        <translation>Doporučený startovací výkon</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Motor name</source>
        <translation>Název motoru</translation>
    </message>
    <message>
        <source>Up to %1 characters</source>
        <translation>Nejvýše %1 znaků</translation>
    </message>
</context>
<context>
    <name>ZQ310ID_Settings</name>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Obecné</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Alarm interval</source>
        <translation>Interval alarmu</translation>
    </message>
    <message>
        <source>Temperature alarm</source>
        <translation>Alarm teploty</translation>
    </message>
    <message>
        <source>RPM threshold for clearing min/max values</source>
        <translation>Práh otáček pro smazání hodnot min/max</translation>
    </message>
    <message>
        <source>Revolutions</source>
        <translation>Otáčky</translation>
    </message>
    <message>
        <source>Motor magnets</source>
        <translation>Magnety motoru</translation>
    </message>
    <message>
        <source>Gear ratio</source>
        <translation>Převodový poměr</translation>
    </message>
    <message>
        <source>Other telemetry systems</source>
        <translation>Jiné telemetrické systémy</translation>
    </message>
    <message>
        <source>Telemetry type</source>
        <translation>Typ telemetrie</translation>
    </message>
    <message>
        <source>Multiplex temperature slot</source>
        <translation>Slot teploty Multiplex</translation>
    </message>
    <message>
        <source>Multiplex revolutions slot</source>
        <translation>Slot otáček Multiplex</translation>
    </message>
    <message>
        <source>Futaba temperature slot</source>
        <translation>Slot teploty Futaba</translation>
    </message>
    <message>
        <source>Futaba revolutions slot</source>
        <translation>Slot otáček Futaba</translation>
    </message>
    <message>
        <source>HoTT telemetry type</source>
        <translation>Typ telemetrie HoTT</translation>
    </message>
    <message>
        <source>PowerBox telemetry ID</source>
        <translation>ID telemetrie PowerBox</translation>
    </message>
</context>
<context>
    <name>ZQ310ID_Telemetry</name>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Live values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Device state</source>
        <translation>Stav zařízení</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Teplota</translation>
    </message>
    <message>
        <source>Revolutions</source>
        <translation>Otáčky</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistika</translation>
    </message>
    <message>
        <source>Minimum temperature</source>
        <translation>Minimální teplota</translation>
    </message>
    <message>
        <source>Maximum temperature</source>
        <translation>Maximální teplota</translation>
    </message>
    <message>
        <source>Maximum revolutions</source>
        <translation>Maximální otáčky</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Zařízení</translation>
    </message>
    <message>
        <source>Revolutions measured</source>
        <translation>Měření otáček</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Ne</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ano</translation>
    </message>
    <message>
        <source>Device information version</source>
        <translation>Verze informací o zařízení</translation>
    </message>
    <message>
        <source>Clear Min/Max</source>
        <translation>Smazat Min/Max</translation>
    </message>
    <message>
        <source>Min/Max values cleared.</source>
        <translation>Hodnoty Min/Max byly smazány.</translation>
    </message>
</context>
</TS>
