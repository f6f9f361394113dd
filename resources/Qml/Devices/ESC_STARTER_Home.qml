import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Starter")
    home: true
    commandBase: ESC_Properties.regReset
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "escStatus", label: qsTr("Controller status") },
        { key: "actVoltage", label: qsTr("Voltage") },
        { key: "actCurrent", label: qsTr("Current") },
        { key: "actTemp", label: qsTr("Temperature") }
    ]
    pages: [
        { text: qsTr("Settings"), file: "ESC_STARTER_Setting.qml" },
        { text: qsTr("Telemetry"), file: "ESC_STARTER_Telemetry.qml" }
    ]
}
