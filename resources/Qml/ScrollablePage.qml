import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12

// The frame of every device page: the page's title, then its content,
// scrolled when it is taller than the page.
Page {
    id: page

    default property Component content

    Flickable {
        id: flickable
        anchors.fill: parent
        clip: true
        contentHeight: pane.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        interactive: contentHeight > height

        Pane {
            id: pane
            width: flickable.width

            ColumnLayout {
                anchors.fill: parent

                Label {
                    objectName: "pageTitle"
                    text: page.title
                    font.pixelSize: 20
                    elide: Label.ElideRight
                    horizontalAlignment: Qt.AlignHCenter
                    padding: 20
                    Layout.fillWidth: true
                }

                Loader {
                    sourceComponent: page.content
                    Layout.fillWidth: true
                }
            }
        }

        ScrollBar.vertical: ScrollBar {
            parent: flickable.parent
            anchors.top: flickable.top
            anchors.bottom: flickable.bottom
            anchors.right: flickable.right
        }
    }
}
