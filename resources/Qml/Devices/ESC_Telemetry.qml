import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Telemetry")
    property var statusEntries: [
        { key: "escStatus", label: qsTr("Controller status") }
    ]
    property var liveEntries: [
        { key: "actVoltageBEC", label: qsTr("BEC voltage") },
        { key: "actCurrentBEC", label: qsTr("BEC current") },
        { key: "extDevice", label: qsTr("External device") }
    ]
    property var statistics: [
        { key: "maxEnergy", label: qsTr("Maximum energy") },
        { key: "operationTime", label: qsTr("Operation time") }
    ]
    entries: [
        { section: qsTr("Live values") },
        { key: "actState", label: qsTr("Device state") }
    ].concat(statusEntries, [
        { key: "actVoltage", label: qsTr("Voltage") },
        { key: "actCurrent", label: qsTr("Current") },
        { key: "actCapacity", label: qsTr("Capacity") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "actServo", label: qsTr("Throttle impulse") },
        { key: "actPwm", label: qsTr("Motor PWM") },
        { key: "actRpm", label: qsTr("Motor RPM") },
        { key: "actPower", label: qsTr("Power") },
        { key: "actEnergy", label: qsTr("Energy") }
    ], liveEntries, [
        { section: qsTr("Statistics") },
        { key: "minVoltage", label: qsTr("Minimum voltage") },
        { key: "maxVoltage", label: qsTr("Maximum voltage") },
        { key: "minCurrent", label: qsTr("Minimum current") },
        { key: "maxCurrent", label: qsTr("Maximum current") },
        { key: "maxCapacity", label: qsTr("Maximum capacity") },
        { key: "maxPower", label: qsTr("Maximum power") },
        { key: "maxMeasuredRpm", label: qsTr("Maximum RPM") },
        { key: "minTemp", label: qsTr("Minimum temperature") },
        { key: "maxTemp", label: qsTr("Maximum temperature") },
        { key: "statusAlarms", label: qsTr("Alarm code") },
        { key: "calibrationStatus", label: qsTr("Calibration status") },
        { key: "telemetryType", label: qsTr("Telemetry type") }
    ], statistics)
    commands: [
        { text: qsTr("Clear Min/Max"), register: 8201, value: 1, size: 1 }
    ]
}
