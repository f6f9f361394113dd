import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Protection")
    entries: [
        { section: qsTr("Battery") },
        { key: "cellCount", label: qsTr("Cell count") },
        { key: "minCellVolt", label: qsTr("Minimum cell voltage") },
        { key: "voltCutoff", label: qsTr("Voltage cut-off") },
        { section: qsTr("Current and temperature") },
        { key: "overCurrentProtection", label: qsTr("Overcurrent protection") },
        { key: "overCurrentValue", label: qsTr("Overcurrent limit") },
        { key: "tempReduce", label: qsTr("Reduce PWM at 100 °C") },
        { key: "temperatureOffset", label: qsTr("Temperature offset") },
        { section: qsTr("Propeller") },
        { key: "propPositioningType", label: qsTr("Propeller positioning") },
        { key: "propPositioningPwm", label: qsTr("Propeller positioning PWM") },
        { key: "propPositioningOffset", label: qsTr("Propeller positioning offset") },
        { key: "propPosHoldTime", label: qsTr("Propeller position hold time") }
    ]
}
