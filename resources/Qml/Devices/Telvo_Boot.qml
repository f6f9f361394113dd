import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Competition")
    entries: [
        { section: qsTr("Last flight") },
        { key: "lastF5JAlt", label: qsTr("F5J altitude") },
        { key: "lastOffAlt", label: qsTr("Motor-off altitude") },
        { key: "lastMotorTime", label: qsTr("Motor-on time") },
        { section: qsTr("Live values") },
        { key: "actMotorTime", label: qsTr("Motor time") },
        { key: "servoIn", label: qsTr("Throttle in") },
        { key: "servoOut", label: qsTr("Throttle out") },
        { key: "actAlti", label: qsTr("Relative altitude") }
    ]
    commands: [
        { text: qsTr("Clear Min/Max"), register: 2201, value: 1, size: 1, done: qsTr("Min/Max values cleared.") }
    ]
}
