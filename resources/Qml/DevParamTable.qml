import QtQuick 2.15
import QtQuick.Controls 2.15
import Orvatek 1.0

// Every register of the unit's map as a plain table, under a header row
// that stays in place while the rows scroll.
Item {
    id: page

    readonly property var widths: [150, 50, 50, 50, 50, 200, 50, 50]

    TableView {
        id: table
        objectName: "paramTable"
        anchors.fill: parent
        topMargin: 60
        columnSpacing: 0
        rowSpacing: 4
        clip: true
        model: DeviceModel
        columnWidthProvider: function (column) {
            return table.width * page.widths[column] / 650
        }
        onWidthChanged: forceLayout()

        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            implicitHeight: cellText.implicitHeight
            clip: true

            Text {
                id: cellText
                objectName: "cell_" + row + "_" + column
                anchors.fill: parent
                padding: 5
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: column === 7 ? Text.ElideLeft : Text.ElideRight
                text: column === 3 && !model.valid ? "-" : String(model.display)
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: "black"
            }
        }
    }

    Row {
        objectName: "paramHeader"
        anchors.left: table.left
        anchors.top: table.top
        z: 2

        Repeater {
            model: table.columns > 0 ? table.columns : 1

            Rectangle {
                width: table.columns > 0 ? table.columnWidthProvider(index) : table.width
                height: 50
                border.color: "#4EAFFF"
                color: "#003378"

                Text {
                    anchors.fill: parent
                    padding: 5
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: table.columns > 0 ? DeviceModel.headerData(index, Qt.Horizontal) : ""
                }
            }
        }
    }
}
