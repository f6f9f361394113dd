import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0

// A page's registers from a declarative list, one row each: the label, then
// a spin box or a choice for an editable register, or its scaled value.
// An entry is an object with
//   key       the register's key in DeviceModel.reg
//   label     the text shown before it
//   decimals  digits after the point: the raw value is divided by 10^decimals
//   unit      text after the number (" V", say)
//   editable  the user may change it
//   live      read again every refreshInterval ms while the list is visible
//             on the current page
//   values    texts of a choice: the register holds the index
//   unsigned  1 or 2 for an unsigned register of that many bytes (the unit
//             reports it signed; it is shown unsigned and written back signed)
//   from, to  range of an editable register in raw units
// Fields left out are taken from the unit's map where it knows them (the
// label's template, writable, live, the range); an entry { section: text }
// is a heading over the rows after it.
GridLayout {
    id: list

    property var entries: []
    property int refreshInterval: 500
    // False disables every control of the list (a running profile, say).
    property bool controlsEnabled: true
    // False while its page comes, goes or lies under another: still drawn,
    // but its live values are not asked for.
    property bool pageCurrent: true
    readonly property var rows: entries.map(resolve)
    readonly property var liveKeys: rows.filter(function (e) { return e.live === true && e.key !== undefined })
                                        .map(function (e) { return e.key })

    columns: 2
    columnSpacing: 20
    Layout.fillWidth: true

    // The entry with what the map says filled in.
    function resolve(entry) {
        if (entry.section !== undefined)
            return entry
        var known = DeviceModel.describe(entry.key)
        var row = {}
        for (var name in known)
            row[name] = known[name]
        row.editable = known.writable === true
        for (name in entry)
            row[name] = entry[name]
        return row
    }
    // Raw value as the unit means it.
    function shown(entry, raw) {
        if (raw === undefined || !entry.unsigned)
            return raw
        return raw < 0 ? raw + Math.pow(2, 8 * entry.unsigned) : raw
    }
    // Back to the signed form the model holds, so an unchanged value is
    // recognised as such and sends nothing.
    function stored(entry, value) {
        if (!entry.unsigned)
            return value
        var half = Math.pow(2, 8 * entry.unsigned - 1)
        return value >= half ? value - 2 * half : value
    }
    function valueText(entry, raw) {
        var value = shown(entry, raw)
        if (value === undefined)
            return "- "
        if (entry.values && value >= 0 && value < entry.values.length)
            return entry.values[value]
        var decimals = entry.decimals ? entry.decimals : 0
        return Number(value / Math.pow(10, decimals)).toLocaleString(Qt.locale(), 'f', decimals)
                + (entry.unit ? entry.unit : "")
    }
    function write(entry, value) {
        DeviceModel.reg[entry.key] = stored(entry, value)
    }
    // Without a range, what the register's size holds.
    function lowest(entry) {
        if (entry.from !== undefined)
            return entry.from
        if (entry.unsigned)
            return 0
        return entry.size === 1 ? -128 : (entry.size === 2 ? -32768 : -2147483647)
    }
    function highest(entry) {
        if (entry.to !== undefined)
            return entry.to
        if (entry.unsigned)
            return Math.pow(2, 8 * entry.unsigned) - 1
        return entry.size === 1 ? 127 : (entry.size === 2 ? 32767 : 2147483647)
    }

    Timer {
        interval: list.refreshInterval
        repeat: true
        running: list.visible && list.pageCurrent && list.liveKeys.length > 0
        onTriggered: DeviceModel.refreshParams(list.liveKeys)
    }
    Component.onCompleted: {
        if (liveKeys.length > 0)
            DeviceModel.refreshParams(liveKeys)
    }

    Repeater {
        model: list.rows.length * 2

        Loader {
            id: cell
            readonly property var entry: list.rows[Math.floor(index / 2)]
            readonly property bool isLabel: index % 2 === 0
            readonly property bool isSection: entry.section !== undefined
            visible: isLabel || !isSection
            Layout.columnSpan: isSection ? 2 : 1
            Layout.fillWidth: !isLabel || isSection
            Layout.preferredWidth: isSection ? -1 : (isLabel ? implicitWidth : 200)
            sourceComponent: isSection ? (isLabel ? sectionCell : null)
                                       : isLabel ? labelCell
                                                 : (!entry.editable ? valueCell : (entry.values ? choiceCell : numberCell))

            Component {
                id: sectionCell
                OrvSection {
                    text: cell.entry.section
                }
            }
            Component {
                id: labelCell
                Label {
                    text: cell.entry.label
                    elide: Label.ElideRight
                }
            }
            Component {
                id: valueCell
                Label {
                    objectName: "value_" + cell.entry.key
                    text: list.valueText(cell.entry, DeviceModel.reg[cell.entry.key])
                    horizontalAlignment: Text.AlignRight
                }
            }
            Component {
                id: choiceCell
                OrvComboBox {
                    objectName: "value_" + cell.entry.key
                    value: list.shown(cell.entry, DeviceModel.reg[cell.entry.key])
                    model: cell.entry.values
                    myEnabled: list.controlsEnabled
                    onNewValue: list.write(cell.entry, value)
                }
            }
            Component {
                id: numberCell
                OrvSpinBox {
                    objectName: "value_" + cell.entry.key
                    myValue: list.shown(cell.entry, DeviceModel.reg[cell.entry.key])
                    decimals: cell.entry.decimals ? cell.entry.decimals : 0
                    unit: cell.entry.unit ? cell.entry.unit : ""
                    from: list.lowest(cell.entry)
                    to: list.highest(cell.entry)
                    myEnabled: list.controlsEnabled
                    onValueModified: list.write(cell.entry, value)
                }
            }
        }
    }
}
