import QtQuick 2.15

EngineTester {
    id: root
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "actKalvix1", label: qsTr("Load cell %1").arg(1) },
        { key: "actKalvix2", label: qsTr("Load cell %1").arg(2) },
        { key: "rpm", label: qsTr("RPM") },
        { key: "power", label: qsTr("Power") },
        { key: "thrPos", label: qsTr("Throttle position") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "fuelPressure", label: qsTr("Fuel pressure") },
        { key: "fuelConsumption", label: qsTr("Fuel consumption") }
    ]
}
