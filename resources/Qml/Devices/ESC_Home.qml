import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Speed controller")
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
        { text: qsTr("Common settings"), file: "ESC_CommonSet.qml" },
        { text: qsTr("Motor settings"), file: "ESC_MotorSet.qml" },
        { text: qsTr("Protection"), file: "ESC_Protection.qml" },
        { text: qsTr("Telemetry"), file: "ESC_Telemetry.qml" }
    ]
}
