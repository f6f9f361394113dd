import QtQuick 2.15
import QtQuick.Controls 2.15

// The pages' tool tip: shown while its parent is hovered.
ToolTip {
    id: control
    delay: 1500
    timeout: 5000
    visible: parent !== null && parent.hovered === true

    contentItem: Text {
        text: control.text
        font: control.font
        color: "white"
        wrapMode: Text.WordWrap
    }

    background: Rectangle {
        radius: 3
        color: "#003378"
        border.color: control.palette.highlight
    }
}
