import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Common settings")
    entries: [
        { section: qsTr("General") },
        { key: "language", label: qsTr("Language") },
        { key: "mode", label: qsTr("Controller mode") },
        { key: "motorEnableInput", label: qsTr("Motor enable") },
        { key: "switchType", label: qsTr("Switch type") },
        { key: "backupBatteryType", label: qsTr("Backup battery type") },
        { key: "startupBeep", label: qsTr("Startup beep") },
        { key: "standbyBeep", label: qsTr("Standby beep") },
        { section: qsTr("Throttle") },
        { key: "endpointManual", label: qsTr("Manual endpoints") },
        { key: "endpointMin", label: qsTr("Motor start") },
        { key: "endpointMax", label: qsTr("Motor full") },
        { key: "reverseChannel", label: qsTr("Throttle-reverse channel") },
        { key: "reverseDeadTime", label: qsTr("Reverse wait time") },
        { section: qsTr("Helicopter") },
        { key: "heliSpoolupTime", label: qsTr("Heli spool-up time") },
        { key: "autorotationAccelerationTime", label: qsTr("Acceleration 0-100% in autorotation") },
        { key: "autorotationBailoutType", label: qsTr("Maximum time for bailout autorotation") },
        { section: qsTr("Telemetry") },
        { key: "voltageBec", label: qsTr("BEC voltage") },
        { key: "resetCapacityType", label: qsTr("Capacity reset type") },
        { key: "mpxVoltageId", label: qsTr("Multiplex voltage slot") },
        { key: "mpxCurrentId", label: qsTr("Multiplex current slot") },
        { key: "mpxCapacityId", label: qsTr("Multiplex capacity slot") },
        { key: "powerboxId", label: qsTr("PowerBox telemetry ID") }
    ]
}
