import QtQuick 2.9
import QtQuick.Controls 2.2
import QtGraphicalEffects 1.12

// The value tiles: one tile per row of "dataModel" (device and label, the
// value in large type, minimum and maximum), reordered by dragging a tile
// over another, removed by their close buttons or the widget's menu; a
// variable dragged from the telemetry tree ("text/json") adds a tile.
Rectangle {
    id: root
    width: 300
    height: 300
    color: sysPalette.base

    property bool firstLoad: true

    signal sensorDropped(int id, int param)
    signal removeSensor(int index)
    signal setFocus()
    signal popupMenu(int index)

    SystemPalette {
        id: sysPalette
        colorGroup: SystemPalette.Active
    }

    // Clicks beside the tiles.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        propagateComposedEvents: true
        onClicked: {
            root.setFocus()
            if (mouse.button === Qt.RightButton)
                root.popupMenu(-1)
        }
    }

    ListView {
        id: list
        objectName: "tileList"
        anchors.fill: parent
        anchors.margins: 8
        anchors.rightMargin: 0
        spacing: 5
        model: dataModel

        ScrollBar.vertical: ScrollBar {
            active: true
            onActiveChanged: {
                if (!active)
                    active = true
            }
        }

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1.0; duration: 500 }
        }
        displaced: Transition {
            NumberAnimation { properties: "x,y"; easing.type: Easing.OutQuad }
        }

        delegate: MouseArea {
            id: tileArea
            width: list.width - 15
            height: 62
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            drag.target: tile

            onReleased: {
                cursorShape = Qt.ArrowCursor
                root.setFocus()
                if (mouse.button === Qt.RightButton)
                    root.popupMenu(index)
            }

            Rectangle {
                id: tile
                objectName: "tile"
                property int tileIndex: index
                width: tileArea.width - 5
                height: 60
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                color: sysPalette.alternateBase
                border.width: 1
                border.color: sysPalette.button

                Drag.active: tileArea.drag.active
                Drag.keys: ["text/component"]
                Drag.hotSpot.x: width / 2
                Drag.hotSpot.y: height / 2

                Text {
                    id: heading
                    objectName: "heading"
                    x: 20
                    y: 5
                    text: name + ": " + label
                    font.pointSize: 10
                    color: sysPalette.text
                }

                Text {
                    objectName: "valueText"
                    anchors.top: heading.bottom
                    anchors.topMargin: 2
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 5
                    width: tile.width / 2
                    text: "<b>" + value + "</b>"
                    font.pointSize: 24
                    fontSizeMode: Text.Fit
                    minimumPointSize: 5
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    color: sysPalette.text
                }

                Text {
                    objectName: "rangeText"
                    anchors.top: heading.bottom
                    anchors.topMargin: 2
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    text: minimum + " ... " + maximum
                    color: sysPalette.text
                }

                Image {
                    id: closeIcon
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 2
                    width: 16
                    height: 16
                    sourceSize.width: 16
                    sourceSize.height: 16
                    source: "qrc:///Icons/Program/Resources/close-box-outline.svg"
                    visible: false
                }
                ColorOverlay {
                    anchors.fill: closeIcon
                    source: closeIcon
                    color: closeArea.containsMouse ? sysPalette.text : "#777777"
                }
                MouseArea {
                    id: closeArea
                    objectName: "closeArea"
                    anchors.fill: closeIcon
                    hoverEnabled: true
                    onClicked: root.removeSensor(index)
                }

                states: State {
                    when: tileArea.drag.active
                    ParentChange { target: tile; parent: root }
                    AnchorChanges {
                        target: tile
                        anchors.horizontalCenter: undefined
                        anchors.verticalCenter: undefined
                    }
                    PropertyChanges { target: tile; opacity: 0.7; color: "#777777" }
                }
            }

            DropArea {
                anchors.fill: parent
                anchors.margins: 15
                keys: ["text/component"]
                onEntered: dataModel.move(drag.source.tileIndex, index)
            }
        }
    }

    // A variable dragged from the telemetry tree.
    DropArea {
        anchors.fill: parent
        keys: ["text/json"]
        onEntered: {
            root.color = sysPalette.alternateBase
            drag.accept(Qt.CopyAction)
        }
        onExited: root.color = sysPalette.base
        onDropped: {
            root.color = sysPalette.base
            var variable
            try {
                variable = JSON.parse(drop.getDataAsString("text/json"))
            } catch (e) {
                return
            }
            if (variable && variable.Sensor !== undefined && variable.Param !== undefined)
                root.sensorDropped(variable.Sensor, variable.Param)
            drop.accept(Qt.CopyAction)
        }
    }

    Rectangle {
        id: hint
        objectName: "hintBar"
        z: 100
        border.color: "black"
        color: "#DD003378"
        height: Math.max(root.height / 10, 25)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        visible: opacity > 0

        Text {
            objectName: "hintText"
            anchors.fill: parent
            text: qsTr("Drag sensor param here")
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pointSize: 16
            fontSizeMode: Text.Fit
            minimumPointSize: 10
        }
    }

    NumberAnimation {
        id: hintFade
        target: hint
        property: "opacity"
        to: 0
        duration: 200
    }

    // The hint goes with the first tile: at once the first time, fading
    // later; it comes back when no tile is left. It follows the model
    // itself, which the list view catches up with only when it lays out.
    Connections {
        target: dataModel
        function onRowsInserted() { root.updateHint() }
        function onRowsRemoved() { root.updateHint() }
        function onModelReset() { root.updateHint() }
    }

    function updateHint() {
        if (dataModel && dataModel.rowCount() > 0) {
            if (root.firstLoad) {
                hintFade.stop()
                hint.opacity = 0
                root.firstLoad = false
            } else if (hint.opacity > 0 && !hintFade.running) {
                hintFade.start()
            }
        } else {
            hintFade.stop()
            hint.opacity = 1
        }
    }

    Component.onCompleted: updateHint()
}
