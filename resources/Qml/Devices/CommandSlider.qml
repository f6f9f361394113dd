import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0
import ".."

// A slider whose value goes to the unit as a command when it is let go.
// Then it shows the unit's value again: from the first report after the
// unit confirmed the command, or at once when the command came to nothing,
// so it never rests on a value the unit did not take.
ColumnLayout {
    id: box

    property string text: ""
    property int register: 0
    property int size: 1
    // The value shown until the user moves it (a live register, say).
    property var myValue: 0
    property bool myEnabled: true
    property alias from: slider.from
    property alias to: slider.to
    property alias unit: slider.unit
    property alias slider: slider

    Layout.fillWidth: true

    // The command sent and not yet confirmed or dropped; then, confirmed,
    // waiting for the unit's next report.
    property bool sent: false
    property bool settling: false

    function send() {
        box.settling = false
        box.sent = true
        DeviceModel.command(box.register, Math.round(slider.value), 0, box.size)
    }

    Connections {
        target: DeviceModel
        function onCommandExecuted(addr, value, meaning) {
            if (addr !== box.register || !box.sent)
                return
            box.sent = false
            box.settling = true
        }
        function onCommandDropped(addr, value, meaning) {
            if (addr !== box.register || !box.sent)
                return
            box.sent = false
            slider.follow()
        }
        // Every read the unit answers: the register shows what it holds
        // even when that did not change.
        function onModelReset() {
            if (!box.settling)
                return
            box.settling = false
            slider.follow()
        }
    }

    Label {
        text: box.text
    }
    OrvSlider {
        id: slider
        objectName: box.objectName + "Slider"
        myValue: box.myValue
        myEnabled: box.myEnabled
        onPressedChanged: {
            if (pressed) {
                box.sent = false
                box.settling = false
            } else if (enabled) {
                box.send()
            }
        }
    }
}
