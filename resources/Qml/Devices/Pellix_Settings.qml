import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Settings")
    property var extraEntries: []
    entries: [
        { section: qsTr("General") },
        { key: "language", label: qsTr("Language") },
        { key: "varioSensitivity", label: qsTr("Vario sensitivity") },
        { key: "roundAltitude", label: qsTr("Round altitude to whole metres") },
        { key: "seaLevPress", label: qsTr("Sea level pressure (hPa)") },
        { key: "varioOffset", label: qsTr("Vario zero-rate offset") },
        { section: qsTr("Alarms") },
        { key: "alarmInterval", label: qsTr("Alarm interval") },
        { key: "altitudeAlarm", label: qsTr("Altitude alarm") },
        { key: "varioAlarm", label: qsTr("Vario alarm") },
        { section: qsTr("Other telemetry systems") },
        { key: "powerboxId", label: qsTr("PowerBox telemetry ID") },
        { key: "futabaSlot", label: qsTr("Futaba telemetry slot") },
        { key: "mpxAltitudeId", label: qsTr("Multiplex altitude slot") },
        { key: "mpxVarioId", label: qsTr("Multiplex vario slot") },
        { key: "mpxTempId", label: qsTr("Multiplex temperature slot") }
    ].concat(extraEntries)
}
