import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Telemetry")
    entries: [
        { section: qsTr("Live values") },
        { key: "actState", label: qsTr("Device state") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "actRpm", label: qsTr("Revolutions") },
        { section: qsTr("Statistics") },
        { key: "minTemp", label: qsTr("Minimum temperature") },
        { key: "maxTemp", label: qsTr("Maximum temperature") },
        { key: "maxMeasuredRpm", label: qsTr("Maximum revolutions") },
        { section: qsTr("Device") },
        { key: "rpmEnabled", label: qsTr("Revolutions measured"), values: [qsTr("No"), qsTr("Yes")] },
        { key: "devInfoVersion", label: qsTr("Device information version") }
    ]
    commands: [
        { text: qsTr("Clear Min/Max"), register: 2201, value: 1, size: 1, done: qsTr("Min/Max values cleared.") }
    ]
}
