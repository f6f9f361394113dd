import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0

DevicePage {
    id: root
    title: qsTr("Mechanism controller")
    home: true
    commandBase: Brinkel_EC_Properties.regReset
    advancedEnabled: Brinkel_EC_Properties.passwordEntered
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "escStatus", label: qsTr("Controller status") },
        { key: "actVoltage", label: qsTr("Voltage") },
        { key: "actCurrent", label: qsTr("Current") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "actPosition", label: qsTr("Position") }
    ]
    pages: [
        { text: qsTr("Settings"), file: "Brinkel_EC_CommonSet.qml" },
        { text: qsTr("Telemetry"), file: "Brinkel_EC_Telemetry.qml" },
        { text: qsTr("Advanced Settings"), file: "Brinkel_EC_MotorSet.qml", advanced: true },
        { text: qsTr("Protection"), file: "Brinkel_EC_Protection.qml", advanced: true },
        { text: qsTr("Calibration"), file: "Brinkel_EC_Calibration.qml", advanced: true },
        { text: qsTr("Registers"), file: "../DevParamTable.qml", advanced: true }
    ]

    extra: Component {
        Switch {
            objectName: "advancedSwitch"
            text: qsTr("Enable advanced configuration")
            checked: Brinkel_EC_Properties.passwordEntered
            onToggled: {
                if (checked) {
                    // Shown as entered only once the code was accepted.
                    checked = Qt.binding(function () { return Brinkel_EC_Properties.passwordEntered })
                    codeField.text = ""
                    codeDialog.open()
                } else {
                    Brinkel_EC_Properties.passwordEntered = false
                    checked = Qt.binding(function () { return Brinkel_EC_Properties.passwordEntered })
                }
            }
        }
    }

    property Dialog codeDialog: Dialog {
        id: codeDialog
        objectName: "codeDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Advanced configuration")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: Brinkel_EC_Properties.checkPassword(codeField.text)
        onRejected: Brinkel_EC_Properties.passwordEntered = false

        ColumnLayout {
            Label {
                text: qsTr("Access code")
            }
            TextField {
                id: codeField
                objectName: "codeField"
                echoMode: TextInput.Password
                Layout.fillWidth: true
            }
        }
    }
}
