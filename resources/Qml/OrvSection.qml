import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12

// A section heading inside a page's grid.
Label {
    Layout.columnSpan: parent && parent.columns !== undefined ? parent.columns : 1
    Layout.fillWidth: true
    topPadding: 15
    bottomPadding: 10
    font.pixelSize: Qt.application.font.pixelSize * 1.2
    font.bold: true
    verticalAlignment: Text.AlignBottom

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 2
        color: palette.highlight
    }
}
