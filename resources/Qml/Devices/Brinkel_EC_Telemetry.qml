import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Telemetry")
    advancedEnabled: Brinkel_EC_Properties.passwordEntered
    entries: [
        { section: qsTr("Live values") },
        { key: "actState", label: qsTr("Device state") },
        { key: "escStatus", label: qsTr("Controller status") },
        { key: "actVoltage", label: qsTr("Voltage") },
        { key: "actCurrent", label: qsTr("Current") },
        { key: "actCapacity", label: qsTr("Capacity") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "actServo", label: qsTr("Throttle impulse") },
        { key: "actPwm", label: qsTr("Motor PWM") },
        { key: "actRpm", label: qsTr("Motor RPM") },
        { key: "actPower", label: qsTr("Power") },
        { key: "actEnergy", label: qsTr("Energy") },
        { key: "ioState", label: qsTr("Inputs and outputs") },
        { key: "actPosition", label: qsTr("Position") },
        { key: "positionValid", label: qsTr("Position valid") },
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
        { key: "operationTime", label: qsTr("Operation time") },
        { key: "cyclesCount", label: qsTr("Cycles") },
        { key: "statusAlarms", label: qsTr("Alarm code") }
    ]
    commands: Brinkel_EC_Properties.motionCommands.concat([
        { text: qsTr("Clear Min/Max"), register: Brinkel_EC_Properties.regClearMinMax, value: 1, size: 1 },
        { text: qsTr("Reset statistics"), register: Brinkel_EC_Properties.regClearStats, value: 1, size: 1,
          question: qsTr("Really reset all the statistics including <br>operation time and cycles count?"),
          advanced: true }
    ])
}
