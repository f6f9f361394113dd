import QtQuick 2.9

// An artificial horizon: sky and ground split by a line that banks by
// rollDeg and moves by pitchDeg (both 0 when level), under a fixed
// aircraft mark.
Rectangle {
    id: root
    width: 300
    height: 300
    color: "#1b1b1b"
    clip: true

    property real rollDeg: 0
    property real pitchDeg: 0

    // Pixels per degree of pitch: 90 degrees reach the edge.
    readonly property real pitchScale: Math.min(width, height) / 2 / 90

    // Pitch moves the horizon along the banked vertical, so it shifts an
    // item inside the rotated world: a transform of the world itself would
    // act after the rotation and move the horizon straight down the screen.
    Item {
        id: world
        objectName: "world"
        width: Math.sqrt(root.width * root.width + root.height * root.height) * 3
        height: width
        anchors.centerIn: parent
        rotation: -root.rollDeg

        Item {
            id: pitched
            objectName: "pitched"
            width: world.width
            height: world.height
            y: root.pitchDeg * root.pitchScale

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: parent.height / 2
                color: "#3a7bd5"
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.height / 2
                color: "#8b5a2b"
            }
            Rectangle {
                anchors.centerIn: parent
                width: parent.width
                height: 2
                color: "white"
            }
            Repeater {
                model: [-20, -10, 10, 20]
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: pitched.height / 2 - modelData * root.pitchScale - height / 2
                    width: Math.abs(modelData) === 10 ? root.width * 0.2 : root.width * 0.3
                    height: 1
                    color: "white"
                }
            }
        }
    }

    // The aircraft: wings and a centre dot.
    Rectangle {
        anchors.centerIn: parent
        width: root.width * 0.4
        height: 4
        color: "#ffcc00"
    }
    Rectangle {
        anchors.centerIn: parent
        width: 10
        height: 10
        radius: 5
        color: "#ffcc00"
    }
}
