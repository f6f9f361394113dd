pragma Singleton
import QtQuick 2.15

// The mechanism controller's command registers and the access code of its
// advanced configuration. The code is a setting of the installation, handed
// to the pages by the program.
QtObject {
    readonly property int regReset: 8200
    readonly property int regClearMinMax: 8201
    readonly property int regGoEndpoint: 8202
    readonly property int regGoPosition: 8203
    readonly property int regCalibrateHall: 8204
    readonly property int regSetPWM: 8205
    readonly property int regClearStats: 8206

    // Drive the mechanism to an end, or stop it.
    readonly property var motionCommands: [
        { text: qsTr("Close"), register: regGoEndpoint, value: -100, size: 1, name: "motionClose" },
        { text: qsTr("Open"), register: regGoEndpoint, value: 100, size: 1, name: "motionOpen" },
        { text: qsTr("Stop"), register: regGoEndpoint, value: 0, size: 1, name: "motionStop" }
    ]

    property string advancedPassword: escEcAdvancedCode
    property bool passwordEntered: false

    function checkPassword(text) {
        passwordEntered = text === advancedPassword
        return passwordEntered
    }
}
