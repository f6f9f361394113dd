import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0
import ".."

// A slider whose value goes to the unit as a command when it is let go.
// With a register behind it (`myValue` bound to it), it then shows the
// unit's value again: from the first report after the unit confirmed the
// last command, or at once when that came to nothing, so it never rests on
// a value the unit did not take. Without one, it keeps the last value the
// unit confirmed.
ColumnLayout {
    id: box

    property string text: ""
    property int register: 0
    property int size: 1
    // The last value the unit confirmed: what a slider with no register
    // behind it shows.
    property int confirmedValue: 0
    // The value shown until the user moves it (a live register, say).
    property var myValue: confirmedValue
    property bool myEnabled: true
    property alias from: slider.from
    property alias to: slider.to
    property alias unit: slider.unit
    property alias slider: slider

    Layout.fillWidth: true

    // Commands sent and not yet confirmed or dropped (each ends once);
    // then, the last one confirmed, waiting for the unit's next report.
    property int outstanding: 0
    property bool settling: false

    function send() {
        box.settling = false
        box.outstanding += 1
        DeviceModel.command(box.register, Math.round(slider.value), 0, box.size)
    }

    Connections {
        target: DeviceModel
        function onCommandExecuted(addr, value, meaning) {
            if (addr !== box.register || box.outstanding === 0)
                return
            box.outstanding -= 1
            // An earlier one confirmed while the last is on its way: the
            // slider stays where the user left it.
            if (box.outstanding > 0)
                return
            box.confirmedValue = value
            box.settling = true
        }
        function onCommandDropped(addr, value, meaning) {
            if (addr !== box.register || box.outstanding === 0)
                return
            box.outstanding -= 1
            if (box.outstanding === 0)
                slider.follow()
        }
        // A command that could not go ends in the page's critical error,
        // not in a drop: from then on nothing sent is on its way.
        function onError(text, critical) {
            if (!critical || box.outstanding === 0)
                return
            box.outstanding = 0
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
            if (pressed)
                box.settling = false
            else if (enabled)
                box.send()
        }
    }
}
