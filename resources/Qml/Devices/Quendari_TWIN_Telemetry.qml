import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Telemetry")
    entries: [
        { section: qsTr("Live values") },
        { key: "actState", label: qsTr("Device state") },
        { key: "actVoltage1", label: qsTr("Voltage 1") },
        { key: "actCurrent1", label: qsTr("Current 1") },
        { key: "actCapacity1", label: qsTr("Capacity 1") },
        { key: "actVoltage2", label: qsTr("Voltage 2") },
        { key: "actCurrent2", label: qsTr("Current 2") },
        { key: "actCapacity2", label: qsTr("Capacity 2") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "switchingCount", label: qsTr("Switching count") },
        { key: "actE1Value", label: qsTr("Input E1") },
        { key: "actE2Value", label: qsTr("Input E2") },
        { section: qsTr("Statistics") },
        { key: "minVoltage1", label: qsTr("Minimum voltage 1") },
        { key: "maxVoltage1", label: qsTr("Maximum voltage 1") },
        { key: "minCurrent1", label: qsTr("Minimum current 1") },
        { key: "maxCurrent1", label: qsTr("Maximum current 1") },
        { key: "maxCapacity1", label: qsTr("Maximum capacity 1") },
        { key: "batTime1", label: qsTr("Battery 1 time") },
        { key: "lastVoltage1", label: qsTr("Last voltage 1") },
        { key: "minVoltage2", label: qsTr("Minimum voltage 2") },
        { key: "maxVoltage2", label: qsTr("Maximum voltage 2") },
        { key: "minCurrent2", label: qsTr("Minimum current 2") },
        { key: "maxCurrent2", label: qsTr("Maximum current 2") },
        { key: "maxCapacity2", label: qsTr("Maximum capacity 2") },
        { key: "batTime2", label: qsTr("Battery 2 time") },
        { key: "lastVoltage2", label: qsTr("Last voltage 2") },
        { key: "minTemp", label: qsTr("Minimum temperature") },
        { key: "maxTemp", label: qsTr("Maximum temperature") }
    ]
    commands: [
        { text: qsTr("Clear Min/Max"), register: 2201, value: 1, size: 1, done: qsTr("Min/Max values cleared.") }
    ]
}
