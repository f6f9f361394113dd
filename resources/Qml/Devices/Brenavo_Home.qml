import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Altimeter")
    home: true
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "actVoltage", label: qsTr("Voltage") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "actAlti", label: qsTr("Relative altitude") },
        { key: "isLogging", label: qsTr("Logging") }
    ]
    pages: [
        { text: qsTr("Settings"), file: "Brenavo_Settings.qml" },
        { text: qsTr("Telemetry"), file: "Brenavo_Telemetry.qml" }
    ]
}
