import QtQuick 2.15

ESC_MotorSet {
    id: root
    title: qsTr("Settings")
    extraEntries: [
        { section: qsTr("Starter") },
        { key: "language", label: qsTr("Language") },
        { key: "mode", label: qsTr("Controller mode") },
        { key: "reverseEnd", label: qsTr("Reverse at the end") },
        { key: "propPositioningType", label: qsTr("Propeller positioning") },
        { key: "propPositioningPwm", label: qsTr("Propeller positioning PWM") },
        { key: "endpointManual", label: qsTr("Manual endpoints") },
        { key: "endpointMin", label: qsTr("Motor start") },
        { key: "endpointMax", label: qsTr("Motor full") },
        { key: "voltageBec", label: qsTr("BEC voltage") },
        { key: "startupBeep", label: qsTr("Startup beep") },
        { key: "standbyBeep", label: qsTr("Standby beep") },
        { section: qsTr("Protection") },
        { key: "cellCount", label: qsTr("Cell count") },
        { key: "minCellVolt", label: qsTr("Minimum cell voltage") },
        { key: "voltCutoff", label: qsTr("Voltage cut-off") },
        { key: "overCurrentProtection", label: qsTr("Overcurrent protection") },
        { key: "overCurrentValue", label: qsTr("Overcurrent limit") },
        { key: "tempReduce", label: qsTr("Reduce PWM at 100 °C") },
        { key: "temperatureOffset", label: qsTr("Temperature offset") },
        { section: qsTr("Telemetry") },
        { key: "resetCapacityType", label: qsTr("Capacity reset type") },
        { key: "mpxVoltageId", label: qsTr("Multiplex voltage slot") },
        { key: "mpxCurrentId", label: qsTr("Multiplex current slot") },
        { key: "mpxCapacityId", label: qsTr("Multiplex capacity slot") }
    ]
}
