import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Telemetry")
    entries: [
        { section: qsTr("Live values") },
        { key: "actState", label: qsTr("Device state") },
        { key: "actVoltage", label: qsTr("Voltage") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "actPacket", label: qsTr("Packet counter") },
        { key: "actChanged", label: qsTr("Settings changed") },
        { key: "actFadeouts", label: qsTr("Fade-outs") },
        { key: "actHz", label: qsTr("Servo data rate") },
        { key: "actFsTime", label: qsTr("Fail-safe time") },
        { section: qsTr("Outputs") },
        { key: "actChannel1", label: qsTr("Output %1").arg(1) },
        { key: "actChannel2", label: qsTr("Output %1").arg(2) },
        { key: "actChannel3", label: qsTr("Output %1").arg(3) },
        { key: "actChannel4", label: qsTr("Output %1").arg(4) },
        { key: "actChannel5", label: qsTr("Output %1").arg(5) },
        { key: "actChannel6", label: qsTr("Output %1").arg(6) },
        { section: qsTr("Statistics") },
        { key: "minVoltage", label: qsTr("Minimum voltage") },
        { key: "maxVoltage", label: qsTr("Maximum voltage") },
        { key: "minTemp", label: qsTr("Minimum temperature") },
        { key: "maxTemp", label: qsTr("Maximum temperature") },
        { key: "temperatureOffset", label: qsTr("Temperature offset") },
        { key: "telemetryType", label: qsTr("Telemetry type") }
    ]
    commands: [
        { text: qsTr("Clear Min/Max"), register: 2201, value: 1, size: 1, done: qsTr("Min/Max values cleared.") }
    ]
}
