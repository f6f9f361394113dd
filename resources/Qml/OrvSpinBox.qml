import QtQuick 2.15
import QtQml 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0

// A register as an editable number: the raw value scaled by decimals, with
// its unit. Typed text keeps only digits, separators and the sign and is
// read in the locale; text outside the range (or unreadable) turns red.
SpinBox {
    id: control

    property bool myEnabled: true
    property int decimals: 0
    property string unit: ""
    required property var myValue
    readonly property real realValue: value / decimalDivider
    property real decimalDivider: Math.pow(10, decimals)
    readonly property bool outOfRange: {
        var typed = parse(contentItem.text, locale)
        if (isNaN(typed) || typed < Math.min(from, to) || typed > Math.max(from, to))
            return true
        return myValue !== undefined && (myValue < Math.min(from, to) || myValue > Math.max(from, to))
    }

    // Raw value of a text, NaN when it holds no number.
    function parse(text, locale) {
        var kept = String(text).replace(/[^0-9.,\-]/g, "")
        if (kept === "")
            return NaN
        try {
            return Math.round(Number.fromLocaleString(locale, kept) * decimalDivider)
        } catch (e) {
            return NaN
        }
    }

    Layout.fillWidth: true
    editable: true
    stepSize: 1
    enabled: myValue !== undefined && DeviceModel.loaded === 100 && myEnabled

    Binding on value {
        when: control.myValue !== undefined
        value: control.myValue
        restoreMode: Binding.RestoreNone
    }

    // The range is kept by the spin box itself; the text may hold a unit.
    validator: RegularExpressionValidator { regularExpression: /.*/ }

    textFromValue: function (value, locale) {
        return Number(value / decimalDivider).toLocaleString(locale, 'f', decimals) + unit
    }
    valueFromText: function (text, locale) {
        var parsed = parse(text, locale)
        return isNaN(parsed) ? control.value : parsed
    }

    contentItem: TextInput {
        z: 2
        text: control.displayText
        font: control.font
        // The page's own colours: the program's dark palette would put
        // white text on the light page.
        color: control.outOfRange ? "red" : (control.enabled ? control.Material.foreground : control.Material.hintTextColor)
        selectionColor: control.palette.shadow
        selectedTextColor: "white"
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        readOnly: !control.editable
        validator: control.validator
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        selectByMouse: true
    }
}
