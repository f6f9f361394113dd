import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import QtQml 2.15
import Orvatek 1.0
import "Devices"

// The frame of a unit's configuration: tool bar, the stack of the unit's
// pages (its family's home page first), a message line over the middle and
// the questions and errors. File choosers and message boxes are the
// program's own, asked for through pageHost.
Page {
    id: host

    property var dataModel: DeviceModel
    readonly property bool profiling: DeviceModel.profiler !== undefined && DeviceModel.profiler !== null
                                      && DeviceModel.profiler.profiling === true
    // A narrow window (the unit's window opens at 640 px) tightens the tool
    // buttons so the unit's name beside them stays readable.
    readonly property bool compactBar: host.width < 760
    readonly property var fileFilters: [qsTr("JSON data (*.jsn *.json)"), qsTr("All files (*.*)")]

    function homePage() {
        return DeviceModel.qmlFile === "" ? notSetPage : Qt.resolvedUrl(DeviceModel.qmlFile)
    }
    function showHome() {
        stack.clear(StackView.Immediate)
        stack.push(homePage(), {}, StackView.Immediate)
    }
    function back() {
        if (stack.depth > 1)
            stack.pop()
    }

    function openImport() {
        var url = pageHost.chooseOpenFile(qsTr("IMPORT: Select a configuration file"), fileFilters)
        if (url !== "")
            acceptImport(url)
    }
    // The model's reason for a failed import or export, gathered while the
    // call runs so that one box tells both what failed and why.
    property bool fileOperation: false
    property string fileFailure: ""
    function runFileOperation(operation, failureText) {
        fileFailure = ""
        fileOperation = true
        var ok = false
        try {
            ok = operation()
        } finally {
            fileOperation = false
        }
        if (!ok)
            errorDialog.openText(fileFailure === "" ? failureText : failureText + "\n" + fileFailure)
    }
    function acceptImport(url) {
        console.log("Importing file: " + url)
        runFileOperation(function() {
            return typeof DeviceModel.importSetting === "function" && DeviceModel.importSetting(url)
        }, qsTr("Could not import settings."))
    }
    function openExport() {
        var url = pageHost.chooseSaveFile(qsTr("EXPORT: Select a file for writing"), fileFilters, "jsn")
        if (url !== "")
            acceptExport(url)
    }
    function acceptExport(url) {
        runFileOperation(function() {
            return typeof DeviceModel.exportSetting === "function" && DeviceModel.exportSetting(url)
        }, qsTr("Could not export settings to a file."))
    }
    function openReset() {
        if (pageHost.confirm(qsTr("Reset default"), qsTr("Really reset %1 to factory defaults?").arg(DeviceModel.deviceName)))
            DeviceModel.resetDefault()
    }
    function openReboot() {
        if (pageHost.confirm(qsTr("Reboot"), qsTr("Really reboot the device \"%1\"?").arg(DeviceModel.deviceName)))
            DeviceModel.reboot()
    }

    QtObject {
        id: errorDialog
        objectName: "errorDialog"
        property bool critical: false
        property string text: ""

        function openText(message, isCritical) {
            text = message === undefined ? qsTr("Error: Not implemented") : qsTr("Error: %1").arg(message)
            critical = isCritical === true
            pageHost.showError(qsTr("Error"), text)
            if (critical)
                Qt.quit()
        }
    }

    Connections {
        target: DeviceModel
        function onQmlFileChanged() { host.showHome() }
        function onError(text, critical) {
            if (host.fileOperation && !critical) {
                host.fileFailure = host.fileFailure === "" ? text : host.fileFailure + "\n" + text
                if (inlineWidget)
                    DeviceModel.message = text
                return
            }
            if (inlineWidget) {
                DeviceModel.message = text
                if (critical)
                    Qt.quit()
            } else {
                errorDialog.openText(text, critical)
            }
        }
    }

    // The buttons wrap onto further lines where the page is narrower than
    // they are (a docked page), so that each stays whole and within reach.
    header: ToolBar {
        id: toolBar
        objectName: "toolBar"
        enabled: DeviceModel.loaded === 100 && DeviceModel.hw !== 0
        leftPadding: 8
        contentHeight: toolFlow.implicitHeight

        Flow {
            id: toolFlow
            width: toolBar.availableWidth
            spacing: host.compactBar ? 0 : 5

            ToolButton {
                objectName: "backButton"
                text: stack.depth > 1 ? "\u25C0" : "\u2630"
                font.pixelSize: Qt.application.font.pixelSize * 1.6
                opacity: stack.depth > 1 ? 1 : 0
                onClicked: host.back()
            }
            ToolButton {
                id: refreshButton
                objectName: "refreshButton"
                horizontalPadding: host.compactBar ? 4 : undefined
                text: qsTr("Refresh")
                onClicked: DeviceModel.refresh()
                OrvTooltip {
                    delay: 500
                    text: qsTr("Refresh device configuration.")
                }
            }
            ToolButton {
                objectName: "importButton"
                horizontalPadding: host.compactBar ? 4 : undefined
                text: qsTr("Import")
                enabled: DeviceModel.importExportEnabled && !host.profiling
                onClicked: host.openImport()
                OrvTooltip {
                    delay: 500
                    text: qsTr("Import device settings from a file.")
                }
            }
            ToolButton {
                objectName: "exportButton"
                horizontalPadding: host.compactBar ? 4 : undefined
                text: qsTr("Export")
                enabled: DeviceModel.importExportEnabled && !host.profiling
                onClicked: host.openExport()
                OrvTooltip {
                    delay: 500
                    text: qsTr("Export device settings to a file.")
                }
            }
            ToolButton {
                objectName: "rebootButton"
                horizontalPadding: host.compactBar ? 4 : undefined
                text: qsTr("Reboot")
                enabled: !host.profiling
                onClicked: host.openReboot()
                OrvTooltip {
                    delay: 500
                    text: qsTr("Restart the device.")
                }
            }
            ToolButton {
                id: resetButton
                objectName: "resetButton"
                horizontalPadding: host.compactBar ? 4 : undefined
                text: qsTr("Reset default")
                enabled: DeviceModel.importExportEnabled && !host.profiling
                onClicked: host.openReset()
                OrvTooltip {
                    delay: 500
                    text: qsTr("Reset device to factory defaults.")
                }
            }
            // The unit's name and version take the rest of the last line
            // while enough of the name can be read there, else a line of
            // their own (floored: the flow wraps on the smallest excess).
            RowLayout {
                objectName: "nameRow"
                readonly property real rest: Math.floor(toolFlow.width - resetButton.x - resetButton.width
                                                        - toolFlow.spacing)
                width: rest >= Math.min(nameLabel.implicitWidth, refreshButton.font.pixelSize * 12)
                               + versionLabel.implicitWidth + 24 + spacing ? rest : toolFlow.width
                height: resetButton.height
                spacing: toolFlow.spacing

                Label {
                    id: nameLabel
                    objectName: "nameLabel"
                    text: DeviceModel.deviceName
                    horizontalAlignment: Qt.AlignRight
                    elide: Label.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    id: versionLabel
                    objectName: "versionLabel"
                    text: DeviceModel.hw === 0 ? "   " : "V" + DeviceModel.version
                    font.pixelSize: refreshButton.font.pixelSize * 0.8
                    Layout.leftMargin: 4
                    Layout.rightMargin: 20
                    Layout.topMargin: 5
                }
            }
        }
    }

    StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        Component.onCompleted: host.showHome()
    }

    Component {
        id: notSetPage
        ScrollablePage {
            id: root
            objectName: "deviceNotSet"
            title: qsTr("Device Configuration")

            Label {
                text: qsTr("Device not set")
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }

    Rectangle {
        id: messageBox
        objectName: "messageBox"
        parent: host
        z: 100
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        height: Math.max(host.height / 10, 25)
        border.color: "#4EAFFF"
        color: "#DD003378"
        opacity: DeviceModel.message !== "" ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }

        Text {
            anchors.fill: parent
            anchors.margins: 4
            text: DeviceModel.message
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            fontSizeMode: Text.Fit
            minimumPointSize: 10
            font.pointSize: 14
        }
    }

    BusyIndicator {
        objectName: "busyIndicator"
        parent: host
        z: 99
        anchors.centerIn: parent
        running: DeviceModel.loaded < 100 && DeviceModel.hw !== 0
        visible: running
    }

    // While the unit's values are read, the page takes no clicks.
    MouseArea {
        objectName: "loadingShield"
        parent: host
        z: 98
        anchors.fill: parent
        enabled: DeviceModel.loaded < 100
        acceptedButtons: Qt.AllButtons
        hoverEnabled: enabled
        onWheel: function (wheel) { wheel.accepted = true }
    }

    // Only where the page is a window of its own: docked, these keys are the
    // main window's (its Quit, and Close of whatever it holds).
    Shortcut {
        sequences: [StandardKey.Quit, StandardKey.Close]
        enabled: !inlineWidget
        onActivated: Qt.quit()
    }
    Shortcut {
        sequences: ["Esc", "Backspace", StandardKey.Back, StandardKey.Backspace]
        enabled: stack.depth > 1
        onActivated: host.back()
    }
}
