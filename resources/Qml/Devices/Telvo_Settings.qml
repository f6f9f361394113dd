import QtQuick 2.15

Pellix_Settings {
    id: root
    extraEntries: [
        { section: qsTr("Motor cut-off") },
        { key: "deviceMode", label: qsTr("Device mode") },
        { key: "restartAlowed", label: qsTr("Allow motor restart") },
        { key: "throIdle", label: qsTr("Throttle low signal") },
        { key: "shutdownTime", label: qsTr("Motor-off time") },
        { key: "shutdownAlti", label: qsTr("Motor-off altitude") }
    ]
}
