import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Telemetry")
    entries: [
        { section: qsTr("Live values") },
        { key: "actState", label: qsTr("Device state") },
        { key: "actKalvix1", label: qsTr("Load cell %1").arg(1) },
        { key: "actKalvix2", label: qsTr("Load cell %1").arg(2) },
        { key: "rpm", label: qsTr("RPM") },
        { key: "power", label: qsTr("Power") },
        { key: "motorPWM", label: qsTr("Motor PWM") },
        { key: "motorStartup", label: qsTr("Motor start power") },
        { key: "overrideControl", label: qsTr("Override control") },
        { key: "actThrottleInput", label: qsTr("Manual throttle input [%]") },
        { key: "actThrottleInputUs", label: qsTr("Manual throttle input [µs×4]") },
        { key: "actPoti", label: qsTr("Potentiometer input") },
        { key: "thrPos", label: qsTr("Throttle position") },
        { key: "coolerPos", label: qsTr("Cooler position") },
        { key: "buttonState", label: qsTr("Button state") },
        { section: qsTr("Temperatures") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "temp1", label: qsTr("Temperature %1").arg(1) },
        { key: "temp2", label: qsTr("Temperature %1").arg(2) },
        { key: "temp3", label: qsTr("Temperature %1").arg(3) },
        { key: "temp4", label: qsTr("Temperature %1").arg(4) },
        { key: "temp5", label: qsTr("Temperature %1").arg(5) },
        { key: "temp6", label: qsTr("Temperature %1").arg(6) },
        { key: "tempOutside", label: qsTr("Outside temperature") },
        { section: qsTr("Fuel and lambda") },
        { key: "fuelPressure", label: qsTr("Fuel pressure") },
        { key: "fuelPressureRegulator", label: qsTr("Fuel pressure regulator") },
        { key: "fuelConsumption", label: qsTr("Fuel consumption") },
        { key: "fueltankt", label: qsTr("Fuel tank") },
        { key: "injectionLength", label: qsTr("Injection length") },
        { key: "lambdaType", label: qsTr("Lambda type") },
        { key: "lambdaSetting", label: qsTr("Lambda setting") },
        { key: "lambdaValue", label: qsTr("Lambda value") },
        { key: "lambdaCorrection", label: qsTr("Lambda correction") },
        { section: qsTr("Unit") },
        { key: "unitVoltage", label: qsTr("Unit voltage") },
        { key: "servoVoltage", label: qsTr("Servo voltage") },
        { key: "actVREF", label: qsTr("Reference voltage") },
        { key: "actChanged", label: qsTr("Settings changed") },
        { key: "actValid", label: qsTr("Valid") },
        { key: "sensorUsed", label: qsTr("Sensor used") },
        { key: "rebootNeeded", label: qsTr("Reboot needed") },
        { key: "currentProtocol", label: qsTr("Protocol in use") }
    ]
    commands: [
        { text: qsTr("Clear Min/Max"), register: 2201, value: 1, size: 1, done: qsTr("Min/Max values cleared.") }
    ]
    extra: Component {
        EngineOverride {
            objectName: "override"
            powerFactor: 1
            size: 2
            myEnabled: root.controlsEnabled
            pageCurrent: root.current
        }
    }
}
