import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Qt.labs.folderlistmodel 2.15
import Orvatek 1.0
import ".."

// Plays a test profile from the program's profile folder ("Profiles"
// beside the program): the chosen file's name and steps (the running one
// in bold), its length and what is left of the running step, Start and
// Stop, and the engine's stop.
DevicePage {
    id: tester

    readonly property var profiler: DeviceModel.profiler
    readonly property string folder: profileFolder

    title: qsTr("Tester")

    function load(path) {
        DeviceModel.profileDevice(path)
    }

    property FolderListModel files: FolderListModel {
        folder: tester.folder
        showDirs: false
        showDotAndDotDot: false
        showHidden: false
        sortField: FolderListModel.Name
    }

    extra: Component {
        ColumnLayout {
            spacing: 8

            OrvSection {
                text: qsTr("Test profile")
            }
            RowLayout {
                Layout.fillWidth: true
                ComboBox {
                    id: choice
                    objectName: "profileChoice"
                    model: tester.files
                    textRole: "fileName"
                    currentIndex: -1
                    displayText: currentIndex < 0 ? qsTr("Choose a profile") : currentText
                    enabled: tester.controlsEnabled && tester.files.count > 0
                    Layout.fillWidth: true
                    onActivated: tester.load(tester.files.get(index, "filePath"))
                }
            }
            Label {
                objectName: "profilesFolder"
                visible: tester.files.count === 0
                text: qsTr("No profiles in %1").arg(decodeURIComponent(tester.folder.replace(/^file:\/\//, "")))
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "profileName"
                text: tester.profiler.profilerName
                font.bold: true
                visible: text !== ""
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Repeater {
                objectName: "profileRows"
                model: tester.profiler.profilerList
                Label {
                    objectName: "profileRow" + index
                    text: (index + 1) + ". " + modelData
                    textFormat: Text.StyledText
                    font.bold: index === tester.profiler.profilerItem
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            GridLayout {
                columns: 2
                columnSpacing: 20
                Layout.fillWidth: true
                Label {
                    text: qsTr("Duration")
                }
                Label {
                    objectName: "profileDuration"
                    text: qsTr("%1 s").arg(Number(tester.profiler.profilerDuration / 1000)
                                           .toLocaleString(Qt.locale(), 'f', 1))
                    horizontalAlignment: Text.AlignRight
                    Layout.fillWidth: true
                }
                Label {
                    text: qsTr("Step remaining")
                }
                Label {
                    objectName: "profileRemaining"
                    text: qsTr("%1 s").arg(tester.profiler.profilerStepRemaining)
                    horizontalAlignment: Text.AlignRight
                    Layout.fillWidth: true
                }
            }
            RowLayout {
                Button {
                    objectName: "profileStart"
                    text: qsTr("Start")
                    enabled: !tester.profiling && DeviceModel.loaded === 100
                             && tester.profiler.profilerList.length > 0
                    onClicked: tester.profiler.profiling = true
                }
                Button {
                    objectName: "profileStop"
                    text: qsTr("Stop")
                    enabled: tester.profiling
                    onClicked: tester.profiler.profiling = false
                }
                MotorStopButton {
                }
            }
        }
    }
}
