import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0
import ".."

// The motor description the unit stores. Its name is kept one character
// code per register, ended by the first code that is not above 0.
DevicePage {
    id: root
    title: qsTr("Motor")

    readonly property int nameLength: 32

    // The stored name, or nothing while any of its registers is unread.
    function motorName() {
        var codes = []
        for (var i = 0; i < nameLength; ++i) {
            var code = DeviceModel.reg["motorName" + i]
            if (code === undefined)
                return ""
            codes.push(code)
        }
        var name = ""
        for (i = 0; i < codes.length && codes[i] > 0; ++i)
            name += String.fromCharCode(codes[i])
        return name
    }
    function nameLoaded() {
        for (var i = 0; i < nameLength; ++i) {
            if (DeviceModel.reg["motorName" + i] === undefined)
                return false
        }
        return true
    }
    // One code per register and 0 in the rest; the model sends only the
    // registers whose value changes.
    function writeName(name) {
        if (name.length > nameLength)
            return false
        for (var i = 0; i < name.length; ++i) {
            var code = name.charCodeAt(i)
            if (code < 1 || code > 127)
                return false
        }
        for (i = 0; i < nameLength; ++i)
            DeviceModel.reg["motorName" + i] = i < name.length ? name.charCodeAt(i) : 0
        return true
    }

    entries: [
        { section: qsTr("Motor description") },
        { key: "useMotorInfo", label: qsTr("Use motor description"), values: [qsTr("No"), qsTr("Yes")] },
        { key: "motorInfoLocked", label: qsTr("Motor description locked"), values: [qsTr("No"), qsTr("Yes")] },
        { key: "motorType", label: qsTr("Motor type") },
        { key: "typeId", label: qsTr("Product type ID") },
        { key: "kv", label: qsTr("KV (rpm per volt)") },
        { key: "ri", label: qsTr("Internal resistance") },
        { key: "maxRpm", label: qsTr("Maximum revolutions") },
        { key: "poles", label: qsTr("Poles"), unsigned: 1 },
        { key: "timing", label: qsTr("Timing") },
        { key: "acceleration", label: qsTr("Acceleration") },
        { key: "maxCurrent", label: qsTr("Maximum current"), unsigned: 1 },
        { key: "maxVoltage", label: qsTr("Maximum voltage"), unsigned: 1 },
        { key: "startPower", label: qsTr("Recommended start power") },
        { key: "temperature", label: qsTr("Temperature") }
    ]

    extra: Component {
        ColumnLayout {
            OrvSection {
                text: qsTr("Motor name")
            }
            TextField {
                id: nameField
                objectName: "motorName"
                readonly property string stored: root.motorName()
                text: stored
                maximumLength: root.nameLength
                placeholderText: qsTr("Up to %1 characters").arg(root.nameLength)
                validator: RegularExpressionValidator {
                    regularExpression: /[\x01-\x7f]{0,32}/
                }
                enabled: DeviceModel.loaded === 100 && root.controlsEnabled && root.nameLoaded()
                Layout.fillWidth: true
                onEditingFinished: {
                    root.writeName(text)
                    text = Qt.binding(function () { return nameField.stored })
                }
            }
        }
    }
}
