import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Settings")

    // The flash and logging commands the telemetry page sends.
    enum Command {
        FormatFlash = 2400,
        ClearLog = 2401,
        StartStop = 2402
    }

    entries: [
        { section: qsTr("General") },
        { key: "Language", label: qsTr("Language") },
        { key: "varioMode", label: qsTr("Device mode") },
        { key: "varioSensitivity", label: qsTr("Vario sensitivity") },
        { key: "varioOffset", label: qsTr("Vario offset") },
        { key: "speedCompensation", label: qsTr("Speed compensation") },
        { key: "roundAltitude", label: qsTr("Round altitude to whole metres") },
        { key: "dataPeriod", label: qsTr("Logging period") },
        { key: "loggingType", label: qsTr("Logging type") },
        { key: "calibrationStatus", label: qsTr("Calibration status") },
        { key: "e1Mode", label: qsTr("Input E1 mode") },
        { key: "e2Mode", label: qsTr("Input E2 mode") },
        { section: qsTr("Motor") },
        { key: "restartAlowed", label: qsTr("Allow motor restart") },
        { key: "throIdle", label: qsTr("Throttle idle") },
        { key: "shutdownAltit", label: qsTr("Shutdown altitude") },
        { key: "shutdownTime", label: qsTr("Shutdown time") },
        { key: "taskStartType", label: qsTr("Task start type") },
        { key: "limiterType", label: qsTr("Limiter type") },
        { section: qsTr("Switch") },
        { key: "switchType", label: qsTr("Switch type") },
        { key: "touchSensitivity", label: qsTr("Touch sensitivity") },
        { key: "resetCapacityType", label: qsTr("Capacity reset") },
        { key: "i2cDeviceType", label: qsTr("Device on the I2C input") },
        { section: qsTr("Other telemetry systems") },
        { key: "mpxVoltageId", label: qsTr("Multiplex voltage slot") },
        { key: "mpxCurrentId", label: qsTr("Multiplex current slot") },
        { key: "mpxCapacityId", label: qsTr("Multiplex capacity slot") },
        { key: "mpxAltitudeId", label: qsTr("Multiplex altitude slot") },
        { key: "mpxVarioId", label: qsTr("Multiplex vario slot") },
        { key: "mpxTempId", label: qsTr("Multiplex temperature slot") },
        { key: "powerboxId", label: qsTr("PowerBox telemetry ID") },
        { key: "futaba1Slot", label: qsTr("Futaba telemetry slot 1") },
        { key: "futaba2Slot", label: qsTr("Futaba telemetry slot 2") },
        { key: "futaba3Slot", label: qsTr("Futaba telemetry slot 3") },
        { section: qsTr("Statistics") },
        { key: "maxEnergy", label: qsTr("Maximum energy") },
        { key: "maxPower", label: qsTr("Maximum power") },
        { key: "minTemp", label: qsTr("Minimum temperature") },
        { key: "maxTemp", label: qsTr("Maximum temperature") },
        { key: "minVario", label: qsTr("Minimum vario") },
        { key: "maxVario", label: qsTr("Maximum vario") },
        { key: "minAltitude", label: qsTr("Minimum altitude") },
        { key: "maxAltitude", label: qsTr("Maximum altitude") },
        { key: "lastMotorTime", label: qsTr("Last motor time") },
        { key: "logCounter", label: qsTr("Log counter") }
    ]
}
