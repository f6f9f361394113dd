import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Advanced Settings")
    entries: [
        { section: qsTr("Motor") },
        { key: "direction", label: qsTr("Motor direction") },
        { key: "acceleration", label: qsTr("Acceleration") },
        { key: "timing", label: qsTr("Timing") },
        { key: "startPower", label: qsTr("Startup power") },
        { key: "motorType", label: qsTr("Motor type") },
        { key: "mode", label: qsTr("Controller mode") },
        { key: "poles", label: qsTr("Number of pole pairs") },
        { key: "gear", label: qsTr("Gear ratio") },
        { key: "freewheeling", label: qsTr("Active freewheeling") },
        { key: "reverseDeadTime", label: qsTr("Reverse wait time") },
        { section: qsTr("Brake") },
        { key: "brake", label: qsTr("Brake type") },
        { key: "brakeManMin", label: qsTr("Brake start") },
        { key: "brakeManMax", label: qsTr("Brake end") },
        { key: "brakeTransition", label: qsTr("Brake transition") },
        { key: "brakeDeadtime", label: qsTr("Brake wait time") },
        { section: qsTr("Governor") },
        { key: "maxRpm", label: qsTr("RPM maximum") },
        { key: "minRpm", label: qsTr("RPM minimum") },
        { key: "speedGainP", label: qsTr("Governor P gain") },
        { key: "speedGainI", label: qsTr("Governor I gain") }
    ]
}
