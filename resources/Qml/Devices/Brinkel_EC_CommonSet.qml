import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Settings")
    entries: [
        { section: qsTr("General") },
        { key: "language", label: qsTr("Language") },
        { key: "startupBeep", label: qsTr("Startup beep") },
        { key: "standbyBeep", label: qsTr("Standby beep") },
        { section: qsTr("Mechanism") },
        { key: "hallOffset", label: qsTr("Hall position offset") },
        { key: "openingAngle", label: qsTr("Maximum opening angle") },
        { key: "openingTime", label: qsTr("Opening time") },
        { key: "closingTime", label: qsTr("Closing time") },
        { key: "maxOpeningTime", label: qsTr("Maximum movement time") },
        { key: "configurationLocked", label: qsTr("Configuration locked") },
        { section: qsTr("Chain") },
        { key: "lastDevice", label: qsTr("Last device in the chain") },
        { key: "propagationDelay", label: qsTr("Propagation delay") },
        { key: "chainErrorPropagation", label: qsTr("Error propagation in the chain") }
    ]
    commands: Brinkel_EC_Properties.motionCommands
}
