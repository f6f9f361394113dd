import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Min/Max values")
    entries: [
        { section: qsTr("Statistics") },
        { key: "minVoltage", label: qsTr("Minimum voltage") },
        { key: "maxVoltage", label: qsTr("Maximum voltage") },
        { key: "maxCurrent", label: qsTr("Maximum current") },
        { key: "maxMeasuredRpm", label: qsTr("Maximum RPM") },
        { key: "minTemp", label: qsTr("Minimum temperature") },
        { key: "maxTemp", label: qsTr("Maximum temperature") },
        { key: "minVario", label: qsTr("Minimum vario") },
        { key: "maxVario", label: qsTr("Maximum vario") },
        { key: "minAlt", label: qsTr("Minimum altitude") },
        { key: "maxAlt", label: qsTr("Maximum altitude") },
        { key: "operationTime", label: qsTr("Operation time") },
        { key: "consumedFuel", label: qsTr("Consumed fuel") },
        { key: "temperatureOffset", label: qsTr("Temperature offset") },
        { key: "calibrationStatus", label: qsTr("Calibration status") },
        { key: "statusAlarms", label: qsTr("Status alarms") }
    ]
    commands: [
        { text: qsTr("Clear Min/Max"), register: EFI_Settings.ClearMinMax, value: 1, size: 1,
          done: qsTr("Min/Max values cleared.") }
    ]
}
