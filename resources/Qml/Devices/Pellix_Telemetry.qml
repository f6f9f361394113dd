import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Telemetry")
    property var extraEntries: []
    entries: [
        { section: qsTr("Live values") },
        { key: "actState", label: qsTr("Device state") },
        { key: "actVario", label: qsTr("Vario") },
        { key: "actAlti", label: qsTr("Relative altitude") },
        { key: "actAbsAlti", label: qsTr("Absolute altitude") },
        { key: "actPressure", label: qsTr("Pressure") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "actNoise", label: qsTr("Noise") },
        { key: "sensorUsed", label: qsTr("Sensor used") },
        { key: "m1s", label: qsTr("Average over 1 s") },
        { key: "m3s", label: qsTr("Average over 3 s") },
        { key: "m10s", label: qsTr("Average over 10 s") },
        { key: "telemetryType", label: qsTr("Telemetry type") },
        { section: qsTr("Statistics") },
        { key: "minVario", label: qsTr("Minimum vario") },
        { key: "maxVario", label: qsTr("Maximum vario") },
        { key: "minAlt", label: qsTr("Minimum altitude") },
        { key: "maxAlt", label: qsTr("Maximum altitude") },
        { key: "minTemp", label: qsTr("Minimum temperature") },
        { key: "maxTemp", label: qsTr("Maximum temperature") }
    ].concat(extraEntries)
    commands: [
        { text: qsTr("Clear Min/Max"), register: 2201, value: 1, size: 1, done: qsTr("Min/Max values cleared.") }
    ]
}
