import QtQuick 2.15

DevicePage {
    id: root

    // The unit's command registers.
    enum Command {
        ResetDefault = 2200,
        ClearMinMax = 2201,
        StopMotor = 2202,
        Override = 2203,
        OverrideRPM = 2204,
        LearnThrottleInput = 2205,
        LearnThrottleServo = 2206
    }

    title: qsTr("Settings")
    entries: EFI_Properties.available([
        { section: qsTr("General") },
        { key: "language", label: qsTr("Language") },
        { key: "injectionMode", label: qsTr("Injection mode") },
        { key: "acceleration", label: qsTr("Acceleration") },
        { key: "gear", label: qsTr("Gear ratio") },
        { key: "throttleRpmAddition", label: qsTr("Throttle RPM correction") },
        { key: "throttleInjectionAddition", label: qsTr("Throttle injection correction") },
        { key: "throttleRpmExpo", label: qsTr("Throttle RPM expo") },
        { key: "altitudeCorrection", label: qsTr("Altitude correction") },
        { key: "servoInterval", label: qsTr("Servo interval") },
        { section: qsTr("Choke") },
        { key: "chokeTemperature", label: qsTr("Choke temperature") },
        { key: "chokeAddition", label: qsTr("Choke addition below set temperature [×10 %]") },
        { key: "chokeTempInput", label: qsTr("Choke temperature input"),
          values: [qsTr("Sensor 1"), qsTr("Sensors 1-2"), qsTr("Sensors 1-4")] },
        { key: "chokeServoOffset", label: qsTr("Choke servo offset") },
        { section: qsTr("Lambda control") },
        { key: "lambdaEnabled", label: qsTr("Lambda control"),
          values: [qsTr("Disabled"), qsTr("Economy mode"), qsTr("All modes")] },
        { key: "lambdaMinRpm", label: qsTr("Lambda minimum RPM [×100 RPM]") },
        { key: "lambdaMaxCorrection", label: qsTr("Lambda maximum correction") },
        { key: "lambdaEcoValue", label: qsTr("AFR in economy mode"), decimals: 1 },
        { key: "lambdaMaxPowerValue", label: qsTr("AFR at maximum power"), decimals: 1 },
        { key: "lambdaGain", label: qsTr("Lambda gain") },
        { section: qsTr("Governor") },
        { key: "governorEnable", label: qsTr("Governor enable") },
        { key: "maxRpm", label: qsTr("Maximum RPM") },
        { key: "minRpm", label: qsTr("Minimum RPM") },
        { key: "speedGainP", label: qsTr("Governor P gain") },
        { key: "speedGainI", label: qsTr("Governor I gain") },
        { key: "governorServoStart", label: qsTr("Governor servo start") },
        { section: qsTr("Fuel") },
        { key: "fuelUnit", label: qsTr("Fuel unit"), values: [qsTr("Litre"), qsTr("Gallon")] },
        { key: "fuelTankVolume", label: qsTr("Fuel tank volume") },
        { key: "resetCapacityType", label: qsTr("Capacity reset type") },
        { section: qsTr("CAN bus") },
        { key: "canBusID", label: qsTr("CAN bus node ID") },
        { key: "canBusSpeed", label: qsTr("CAN bus bitrate") },
        { key: "canBusEfiIndex", label: qsTr("CAN bus EFI index") },
        { key: "canBusThrottleChannel", label: qsTr("CAN bus throttle channel") },
        { key: "canBusEngineModeChannel", label: qsTr("CAN bus engine mode channel") },
        { key: "canBusStartgenChannel", label: qsTr("CAN bus starter-generator channel") }
    ])
}
