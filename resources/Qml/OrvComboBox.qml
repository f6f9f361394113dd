import QtQuick 2.15
import QtQml 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0

// A register shown as a choice; the index is the register's value.
ComboBox {
    id: control

    required property var value
    property bool myEnabled: true
    // A new index chosen, or read from the unit; the page writes it.
    signal newValue(int value)

    Layout.fillWidth: true
    enabled: value !== undefined && DeviceModel.loaded >= 100 && myEnabled

    Binding on currentIndex {
        value: control.value === undefined ? -1 : control.value
        restoreMode: Binding.RestoreNone
    }

    onCurrentIndexChanged: {
        if (currentIndex >= 0 && enabled)
            newValue(currentIndex)
    }

    delegate: ItemDelegate {
        width: control.width
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole])
                               : modelData
        font.pixelSize: control.font.pixelSize
        font.bold: control.currentIndex === index
        highlighted: control.highlightedIndex === index
    }
}
