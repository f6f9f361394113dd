import QtQuick 2.15
import QtQml 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0

// A register on a slider, with its scaled value above the right end.
Slider {
    id: control

    property bool myEnabled: true
    property int decimals: 0
    required property var myValue
    property string unit: ""
    property real decimalDivider: Math.pow(10, decimals)

    Layout.fillWidth: true
    from: 0
    to: 100
    stepSize: 1
    snapMode: Slider.SnapAlways
    orientation: Qt.Horizontal
    topPadding: 20
    enabled: myValue !== undefined && DeviceModel.loaded === 100 && myEnabled

    // Follows the register, except under the user's hand: a value the unit
    // reports mid-drag must not replace the one being chosen.
    function follow() {
        if (myValue !== undefined && !pressed)
            value = myValue
    }
    onMyValueChanged: follow()
    Component.onCompleted: follow()

    Label {
        objectName: "sliderValue"
        anchors.right: parent.right
        anchors.rightMargin: control.rightPadding
        anchors.top: parent.top
        horizontalAlignment: Text.AlignRight
        text: Number(control.value / control.decimalDivider).toLocaleString(Qt.locale(), 'f', control.decimals)
              + control.unit
    }
}
