import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0
import ".."

// Drives the engine from the page: while switched on and shown, the power
// or rpm set-point goes to the unit every 250 ms (an rpm below 1000 counts
// as no rpm control).
ColumnLayout {
    id: box

    property int powerRegister: 2203
    property int rpmRegister: 2204
    // The power set-point is the slider's percent times this.
    property int powerFactor: 1
    property int size: 2
    // With the economy switch: set-points carry bit 16 unless it is on.
    property bool economySwitch: false
    property bool myEnabled: true
    // False once the page is left (or covered), before it is gone.
    property bool pageCurrent: true
    readonly property bool active: overrideSwitch.checked && box.visible && box.myEnabled && box.pageCurrent

    Layout.fillWidth: true

    function switchOff() {
        overrideSwitch.checked = false
    }
    function setPoint() {
        var rpmMode = rpmSwitch.checked && rpmValue.value >= 1000
        var value = rpmMode ? rpmValue.value : Math.round(power.value) * box.powerFactor
        if (box.economySwitch && !economy.checked)
            value = value + 0x10000
        return { register: rpmMode ? box.rpmRegister : box.powerRegister, value: value }
    }
    function send() {
        var point = setPoint()
        DeviceModel.command(point.register, point.value, 0, box.size)
    }

    // Off, hidden or left is final: a set-point still being tried again
    // must not reach the unit after it.
    onActiveChanged: {
        if (!active)
            DeviceModel.cancelCommands()
    }

    Timer {
        interval: 250
        repeat: true
        triggeredOnStart: true
        running: box.active && DeviceModel.loaded === 100
        onTriggered: box.send()
    }

    OrvSection {
        text: qsTr("Engine control")
    }
    MotorStopButton {
        onStopping: box.switchOff()
    }
    Switch {
        id: overrideSwitch
        objectName: "overrideSwitch"
        text: qsTr("Override control")
        enabled: DeviceModel.loaded === 100 && box.myEnabled
    }
    Label {
        text: qsTr("Power")
    }
    OrvSlider {
        id: power
        objectName: "overridePower"
        myValue: 0
        myEnabled: box.myEnabled
        unit: " %"
    }
    RowLayout {
        Switch {
            id: rpmSwitch
            objectName: "rpmSwitch"
            text: qsTr("RPM control")
            enabled: DeviceModel.loaded === 100 && box.myEnabled
        }
        SpinBox {
            id: rpmValue
            objectName: "rpmSetPoint"
            from: 0
            to: 30000
            stepSize: 100
            value: 1000
            editable: true
            enabled: rpmSwitch.checked && rpmSwitch.enabled
            Layout.preferredWidth: 160
        }
        Label {
            text: qsTr("RPM")
        }
    }
    Switch {
        id: economy
        objectName: "economySwitch"
        visible: box.economySwitch
        text: qsTr("Economy mode")
        enabled: DeviceModel.loaded === 100 && box.myEnabled
    }
}
