import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Common settings")
    entries: [
        { section: qsTr("General") },
        { key: "language", label: qsTr("Language") },
        { key: "mode", label: qsTr("Controller mode") },
        { key: "disableStickControl", label: qsTr("Stick control disabled") },
        { key: "startupBeep", label: qsTr("Startup beep") },
        { key: "standbyBeep", label: qsTr("Standby beep") },
        { key: "presetType", label: qsTr("Preset") },
        { section: qsTr("Throttle") },
        { key: "endpointManual", label: qsTr("Manual endpoints") },
        { key: "endpointMin", label: qsTr("Motor start") },
        { key: "endpointMax", label: qsTr("Motor full") },
        { section: qsTr("Generator") },
        { key: "targetVoltage", label: qsTr("Target voltage") },
        { key: "autoDisconnect", label: qsTr("Automatic disconnect") },
        { key: "voltageBec", label: qsTr("BEC voltage") },
        { section: qsTr("Protection") },
        { key: "cellCount", label: qsTr("Cell count") },
        { key: "minCellVolt", label: qsTr("Minimum cell voltage") },
        { key: "voltCutoff", label: qsTr("Voltage cut-off") },
        { key: "capacityCutoff", label: qsTr("Capacity cut-off") },
        { key: "overCurrentProtection", label: qsTr("Overcurrent protection") },
        { key: "overCurrentValue", label: qsTr("Overcurrent limit") },
        { key: "tempReduce", label: qsTr("Reduce PWM at 100 °C") },
        { key: "resetCapacityType", label: qsTr("Capacity reset type") }
    ]
}
