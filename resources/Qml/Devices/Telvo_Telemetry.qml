import QtQuick 2.15

Pellix_Telemetry {
    id: root
    extraEntries: [
        { section: qsTr("Motor") },
        { key: "servoIn", label: qsTr("Throttle in") },
        { key: "servoOut", label: qsTr("Throttle out") },
        { key: "actMotorTime", label: qsTr("Motor time") }
    ]
}
