import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Motor controller and generator")
    home: true
    commandBase: ROVANTA_Properties.regReset
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "actVoltage", label: qsTr("Voltage") },
        { key: "actCurrent", label: qsTr("Current") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "presetType", label: qsTr("Preset") }
    ]
    pages: [
        { text: qsTr("Common settings"), file: "ROVANTA_CommonSet.qml" },
        { text: qsTr("Motor settings"), file: "ROVANTA_MotorSet.qml" },
        { text: qsTr("Presets"), file: "ROVANTA_Presets.qml" },
        { text: qsTr("Telemetry"), file: "ROVANTA_Telemetry.qml" }
    ]
}
