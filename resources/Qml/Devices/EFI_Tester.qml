import QtQuick 2.15

EngineTester {
    id: root
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "rpm", label: qsTr("RPM") },
        { key: "actPowerPercent", label: qsTr("Power") },
        { key: "actThrInput", label: qsTr("Throttle input") },
        { key: "actThrServoOutput", label: qsTr("Throttle servo output") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "actFuelPressure", label: qsTr("Fuel pressure") },
        { key: "fuelConsumption", label: qsTr("Fuel consumption") },
        { key: "actRunOperationTime_s", label: qsTr("Operation time of the run [s]") },
        { key: "actRunConsumedFuel_l", label: qsTr("Fuel of the run [l]") }
    ]
}
