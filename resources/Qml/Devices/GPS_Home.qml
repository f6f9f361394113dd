import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("GPS logger")
    home: true
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "satellites", label: qsTr("Satellites") },
        { key: "distance", label: qsTr("Distance from home") },
        { key: "voltage", label: qsTr("Voltage") },
        { key: "actTemp", label: qsTr("Temperature") }
    ]
    pages: [
        { text: qsTr("Settings"), file: "GPS_Settings.qml" },
        { text: qsTr("Telemetry"), file: "GPS_Telemetry.qml" }
    ]
}
