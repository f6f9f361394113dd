import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Motor settings")
    entries: [
        { section: qsTr("Motor") },
        { key: "direction", label: qsTr("Motor direction") },
        { key: "acceleration", label: qsTr("Acceleration") },
        { key: "timing", label: qsTr("Timing") },
        { key: "startPower", label: qsTr("Startup power") },
        { key: "motorType", label: qsTr("Motor type") },
        { key: "motorKV", label: qsTr("Motor KV") },
        { key: "poles", label: qsTr("Number of pole pairs") },
        { key: "gear", label: qsTr("Gear ratio") },
        { key: "reverseTime", label: qsTr("Start-kick reverse time") },
        { key: "freewheeling", label: qsTr("Active freewheeling") },
        { section: qsTr("Brake") },
        { key: "brake", label: qsTr("Brake type") },
        { key: "brakeManMin", label: qsTr("Brake start") },
        { key: "brakeManMax", label: qsTr("Brake end") },
        { key: "brakeTransition", label: qsTr("Brake transition") },
        { key: "brakeDeadtime", label: qsTr("Brake wait time") },
        { section: qsTr("Governor and generator") },
        { key: "maxRpm", label: qsTr("RPM maximum (highest generator power)") },
        { key: "minRpm", label: qsTr("RPM minimum (start generating)") },
        { key: "rpmServoPGain", label: qsTr("Governor P gain") },
        { key: "speedGainI", label: qsTr("Governor I gain") },
        { key: "speedGainD", label: qsTr("Governor D gain") },
        { key: "maxGeneratorCurrent", label: qsTr("Maximum generator current") },
        { key: "maxBoostCurrent", label: qsTr("Maximum boost current") },
        { key: "stabilizedCurrentGain", label: qsTr("Current control coefficient of the generator") },
        { key: "rpmServoGain", label: qsTr("RPM control integral gain") },
        { key: "rpmServoMin", label: qsTr("RPM servo minimum") },
        { key: "rpmServoMax", label: qsTr("RPM servo maximum") }
    ]
}
