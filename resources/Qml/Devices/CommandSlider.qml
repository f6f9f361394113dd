import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0
import ".."

// A slider whose value goes to the unit as a command when it is let go.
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

    function send() {
        DeviceModel.command(box.register, Math.round(slider.value), 0, box.size)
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
            if (!pressed && enabled)
                box.send()
        }
    }
}
