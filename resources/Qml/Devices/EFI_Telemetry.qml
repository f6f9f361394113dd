import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Telemetry")
    entries: [
        { section: qsTr("Live values") },
        { key: "actState", label: qsTr("Device state") },
        { key: "rpm", label: qsTr("RPM") },
        { key: "actPowerPercent", label: qsTr("Power") },
        { key: "actVoltage", label: qsTr("Voltage") },
        { key: "actCurrent", label: qsTr("Current") },
        { key: "actVoltageBEC", label: qsTr("Servo voltage") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "actThrInput", label: qsTr("Throttle input") },
        { key: "actThrServoOutput", label: qsTr("Throttle servo output") },
        { key: "actInjectionLen", label: qsTr("Injection length") },
        { key: "actFuelPressure", label: qsTr("Fuel pressure") },
        { key: "fuelPumpPwm", label: qsTr("Fuel pump PWM") },
        { key: "fuelConsumption", label: qsTr("Fuel consumption") },
        { key: "chokeEnabled", label: qsTr("Choke enabled") },
        { key: "highPowerEnabled", label: qsTr("High power enabled") },
        { section: qsTr("Temperatures") },
        { key: "temp1", label: qsTr("Temperature %1").arg(1) },
        { key: "temp2", label: qsTr("Temperature %1").arg(2) },
        { key: "temp3", label: qsTr("Temperature %1").arg(3) },
        { key: "temp4", label: qsTr("Temperature %1").arg(4) },
        { key: "temp5", label: qsTr("Temperature %1").arg(5) },
        { section: qsTr("Lambda") },
        { key: "actLambdaTemperature", label: qsTr("O2 sensor temperature") },
        { key: "actLambdaValue", label: qsTr("O2 sensor value") },
        { key: "actLambdaStatus", label: qsTr("Lambda status") },
        { key: "lambdaSetpoint", label: qsTr("Lambda set-point") },
        { section: qsTr("Altitude") },
        { key: "actVario", label: qsTr("Vario") },
        { key: "actAlti", label: qsTr("Altitude") },
        { key: "actAbsAlti", label: qsTr("Absolute altitude") },
        { key: "actPressure", label: qsTr("Barometric pressure") },
        { section: qsTr("Unit") },
        { key: "actVoltage5V", label: qsTr("5 V voltage") },
        { key: "actVref", label: qsTr("Reference voltage") },
        { key: "ioState", label: qsTr("I/O state") },
        { key: "actThrottleStatus", label: qsTr("Throttle status") },
        { key: "actRunOperationTime_s", label: qsTr("Operation time of the run [s]") },
        { key: "actRunConsumedFuel_l", label: qsTr("Fuel of the run [l]") }
    ]
    extra: Component {
        EngineOverride {
            objectName: "override"
            powerRegister: EFI_Settings.Override
            rpmRegister: EFI_Settings.OverrideRPM
            powerFactor: 10
            size: 4
            economySwitch: true
            myEnabled: root.controlsEnabled
            pageCurrent: root.current
        }
    }
}
