import QtQuick 2.9
import QtQuick.Controls 2.2

// One variable on a round gauge: the widget writes name, unit, min, max,
// value, autoRange, sensorLoaded and firstLoad; the page derives the scale
// (realMin..realMax, a tick every realStep) and turns the needle. A variable
// dragged from the telemetry tree ("text/json") is handed to the widget.
Rectangle {
    id: root
    width: 300
    height: 300
    color: sysPalette.base

    property real min: -1
    property real max: 1
    property real value: 0
    property bool sensorLoaded: false
    property bool firstLoad: true
    property bool autoRange: true
    property string name: ""
    property string unit: ""

    property real realMin: -1
    property real realMax: 1
    property real realStep: 0.1
    property int realDecimals: 0

    // Where the needle points, degrees from straight up.
    readonly property real needleAngle: {
        if (min === max || realMax === realMin)
            return 0
        var a = (value - realMin) * 260 / (realMax - realMin) - 130
        return Math.max(-130, Math.min(133, a))
    }
    readonly property bool scaleShown: sensorLoaded && min !== max

    signal sensorDropped(int id, int param)
    signal popupMenu()
    signal setFocus()

    SystemPalette {
        id: sysPalette
        colorGroup: SystemPalette.Active
    }

    onValueChanged: computeScale()
    onAutoRangeChanged: computeScale()
    onMinChanged: computeScale()
    onMaxChanged: computeScale()

    function computeScale() {
        var lo, hi
        if (autoRange) {
            if (min < 0 && max >= 0) {
                hi = Math.ceil(Math.max(max, -min))
                lo = -hi
            } else if (max > min) {
                if (unit === "°") {
                    lo = 0
                    hi = 360
                } else if (max > 0) {
                    lo = 0
                    hi = max
                } else {
                    lo = min
                    hi = 0
                }
            } else {
                return
            }
        } else {
            lo = min
            hi = max
        }
        var range = Math.max(hi - lo, 1)
        var step = 0.1
        while (step < range)
            step *= 10
        step /= 10
        realDecimals = step < 0.2 ? 1 : 0
        if (unit !== "°") {
            // Rounded through the step count, so 0.1 steps land on tenths.
            hi = Math.ceil(hi / step - 1e-9) * step
            if (autoRange && lo < 0 && hi > 0)
                lo = -hi
            else
                lo = Math.floor(lo / step + 1e-9) * step
            hi = Number(hi.toFixed(6))
            lo = Number(lo.toFixed(6))
        }
        realMin = lo
        realMax = hi
        realStep = step / 10
        scale.requestPaint()
    }

    Item {
        id: face
        objectName: "face"
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height)
        height: width

        Image {
            anchors.fill: parent
            source: "qrc:///Icons/Program/Resources/dial.svg"
            sourceSize.width: 1024
            sourceSize.height: 1024
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        Canvas {
            id: scale
            objectName: "scale"
            anchors.fill: parent
            visible: root.scaleShown
            onVisibleChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                if (!root.scaleShown || root.realStep <= 0 || root.realMax <= root.realMin)
                    return
                var count = Math.round((root.realMax - root.realMin) / root.realStep) + 1
                var r = width / 2
                var cx = width / 2
                var cy = height / 2
                ctx.strokeStyle = "white"
                ctx.fillStyle = "white"
                ctx.textAlign = "center"
                ctx.textBaseline = "middle"
                ctx.font = Math.max(7, Math.round(r * 0.09)) + "px sans-serif"
                for (var i = 0; i < count; ++i) {
                    var angle = (-130 + i * 260 / Math.max(count - 1, 1)) * Math.PI / 180
                    var s = Math.sin(angle)
                    var c = -Math.cos(angle)
                    var major = i % 10 === 0
                    var outer = r * 0.86
                    var inner = major ? r * 0.74 : r * 0.80
                    ctx.lineWidth = major ? Math.max(2, r * 0.015) : 1
                    ctx.beginPath()
                    ctx.moveTo(cx + s * inner, cy + c * inner)
                    ctx.lineTo(cx + s * outer, cy + c * outer)
                    ctx.stroke()
                    if (major) {
                        var v = root.realMin + i * root.realStep
                        var label = v.toFixed(root.realDecimals)
                        var t = r * 0.62
                        ctx.fillText(label, cx + s * t, cy + c * t)
                    }
                }
            }
        }

        Column {
            objectName: "caption"
            visible: root.sensorLoaded
            width: parent.width * 0.5
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: parent.height / 4

            Text {
                width: parent.width
                height: face.height * 0.07
                text: root.name
                color: "white"
                font.bold: true
                font.pointSize: 10
                minimumPointSize: 5
                fontSizeMode: Text.Fit
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                width: parent.width
                height: face.height * 0.07
                text: root.unit === "" ? "" : "[" + root.unit + "]"
                color: "white"
                font.pointSize: 10
                minimumPointSize: 5
                fontSizeMode: Text.Fit
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        Image {
            id: needle
            objectName: "needle"
            anchors.fill: parent
            source: "qrc:///Icons/Program/Resources/dial-arrow.svg"
            sourceSize.width: 1024
            sourceSize.height: 1024
            fillMode: Image.PreserveAspectFit
            smooth: true
            rotation: root.needleAngle
            Behavior on rotation {
                SpringAnimation { spring: 1.4; damping: 0.15 }
            }
        }

        Image {
            anchors.fill: parent
            source: "qrc:///Icons/Program/Resources/dial-middle.svg"
            sourceSize.width: 1024
            sourceSize.height: 1024
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
    }

    // A variable dragged from the telemetry tree.
    DropArea {
        anchors.fill: parent
        keys: ["text/json"]
        onEntered: {
            root.color = "#d8d8d8"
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

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        propagateComposedEvents: true
        onReleased: {
            root.setFocus()
            if (mouse.button === Qt.RightButton)
                root.popupMenu()
            mouse.accepted = false
        }
    }

    Rectangle {
        id: hint
        objectName: "hintBar"
        z: 100
        border.color: "black"
        color: "#DD4F6CAB"
        height: Math.max(face.height / 10, 25)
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
            font.pointSize: 24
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

    // The hint goes when a variable is bound: at once the first time,
    // fading later; it comes back in full when the variable goes.
    onSensorLoadedChanged: {
        if (sensorLoaded) {
            if (firstLoad) {
                hintFade.stop()
                hint.opacity = 0
                firstLoad = false
            } else {
                hintFade.start()
            }
        } else {
            hintFade.stop()
            hint.opacity = 1
        }
    }
}
