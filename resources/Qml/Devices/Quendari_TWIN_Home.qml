import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Twin voltage and current sensor")
    home: true
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "actVoltage1", label: qsTr("Voltage 1") },
        { key: "actVoltage2", label: qsTr("Voltage 2") },
        { key: "actTemp", label: qsTr("Temperature") }
    ]
    pages: [
        { text: qsTr("Settings"), file: "Quendari_TWIN_Settings.qml" },
        { text: qsTr("Telemetry"), file: "Quendari_TWIN_Telemetry.qml" }
    ]
}
