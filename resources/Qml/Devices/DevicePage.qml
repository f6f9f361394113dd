import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0
import ".."

// The one way the family pages are built: the unit's identity on a home
// page, a list of registers, buttons to the family's other pages and the
// family's commands, then whatever a page adds of its own (`extra`).
//   pages     [{ text, file }]: file relative to this folder
//   commands  [{ text, register, value, size, question, done, reread, refresh,
//               requires, advanced, name }]
//             question asked first (No sends nothing); once the unit
//             confirms: done is the message shown, reread reads every value
//             again, refresh reads those keys again; requires names a key
//             that must be above 0 to enable it; advanced ones show only
//             while `advancedEnabled`
//   pages may be advanced too: then enabled only while `advancedEnabled`.
// A home page answers the confirmed reset to defaults (`commandBase`), the
// cleared statistics (the register after it) and its `answers`
// ([{ register, done, reread }]).
ScrollablePage {
    id: page

    property bool home: false
    property int commandBase: 2200
    property var entries: []
    property var pages: []
    property var commands: []
    property var answers: []
    property bool advancedEnabled: true
    property Component extra: null
    property int refreshInterval: 500
    readonly property bool profiling: DeviceModel.profiler !== undefined && DeviceModel.profiler !== null
                                      && DeviceModel.profiler.profiling === true
    // Settings stay untouched while a profile runs.
    property bool controlsEnabled: !profiling
    // The page on top of the stack, not coming or going: what drives the
    // unit from a page stops as soon as the page starts to leave.
    readonly property bool current: StackView.view === null || StackView.status === StackView.Active
    // Commands sent from this page and not yet confirmed or dropped, by
    // register, oldest first: each ends once, with its own value.
    property var waiting: ({})

    function openPage(file) {
        page.parent.push(Qt.resolvedUrl(file))
    }
    function run(command) {
        if (command.question && !pageHost.confirm(page.title, command.question))
            return
        var pending = page.waiting
        if (pending[command.register] === undefined)
            pending[command.register] = []
        pending[command.register].push(command)
        page.waiting = pending
        DeviceModel.command(command.register, command.value === undefined ? 1 : command.value, 0,
                            command.size === undefined ? 1 : command.size)
    }
    function finish(outcome) {
        if (outcome.done)
            DeviceModel.message = outcome.done
        if (outcome.refresh)
            DeviceModel.refreshParams(outcome.refresh)
        if (outcome.reread)
            DeviceModel.refresh()
    }
    // The first command of the register sent with that value, taken from
    // those waited for; undefined when none.
    function take(addr, value) {
        var list = page.waiting[addr]
        if (list === undefined)
            return undefined
        for (var i = 0; i < list.length; ++i) {
            var sent = list[i].value === undefined ? 1 : list[i].value
            if (sent === value) {
                var command = list[i]
                var pending = page.waiting
                list.splice(i, 1)
                if (list.length === 0)
                    delete pending[addr]
                page.waiting = pending
                return command
            }
        }
        return undefined
    }
    function confirmed(addr, value) {
        var command = page.take(addr, value)
        if (command === undefined)
            return false
        page.finish(command)
        return true
    }

    // Not a child: the frame's default property takes the page's content.
    property Connections confirmations: Connections {
        target: DeviceModel
        // A newer command took its place, or it came to nothing: no longer
        // waited for, and nothing to tell.
        function onCommandDropped(addr, value, meaning) {
            page.take(addr, value)
        }
        function onCommandExecuted(addr, value, meaning) {
            if (page.confirmed(addr, value))
                return
            if (!page.home)
                return
            if (addr === page.commandBase)
                DeviceModel.message = qsTr("Device defaults have been set.")
            else if (addr === page.commandBase + 1)
                DeviceModel.message = qsTr("Min/Max values cleared.")
            for (var i = 0; i < page.answers.length; ++i) {
                if (page.answers[i].register === addr)
                    page.finish(page.answers[i])
            }
        }
    }

    content: Component {
        ColumnLayout {
            spacing: 10

            GridLayout {
                visible: page.home
                columns: 2
                columnSpacing: 20
                Layout.fillWidth: true

                OrvSection {
                    text: qsTr("Device")
                }
                Label {
                    text: qsTr("Name")
                }
                Label {
                    objectName: "identityName"
                    text: DeviceModel.deviceName
                    horizontalAlignment: Text.AlignRight
                    Layout.fillWidth: true
                }
                Label {
                    text: qsTr("Firmware version")
                }
                Label {
                    objectName: "identityVersion"
                    text: DeviceModel.version
                    horizontalAlignment: Text.AlignRight
                    Layout.fillWidth: true
                }
            }

            OrvRegisterList {
                objectName: "registers"
                entries: page.entries
                refreshInterval: page.refreshInterval
                controlsEnabled: page.controlsEnabled
                pageCurrent: page.current
                visible: page.entries.length > 0
            }

            Loader {
                sourceComponent: page.extra
                active: page.extra !== null
                visible: active
                Layout.fillWidth: true
            }

            Flow {
                visible: page.commands.length > 0
                spacing: 10
                Layout.fillWidth: true
                Layout.topMargin: 10

                Repeater {
                    model: page.commands
                    Button {
                        objectName: modelData.name ? modelData.name : "command_" + modelData.register
                        text: modelData.text
                        visible: !modelData.advanced || page.advancedEnabled
                        enabled: DeviceModel.loaded === 100 && page.controlsEnabled
                                 && (modelData.requires === undefined || DeviceModel.reg[modelData.requires] > 0)
                        onClicked: page.run(modelData)
                    }
                }
            }

            Flow {
                visible: page.pages.length > 0
                spacing: 10
                Layout.fillWidth: true
                Layout.topMargin: 10

                Repeater {
                    model: page.pages
                    Button {
                        objectName: "open_" + modelData.file
                        text: modelData.text
                        enabled: !modelData.advanced || page.advancedEnabled
                        onClicked: page.openPage(modelData.file)
                    }
                }
            }
        }
    }
}
