import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0

// Throttle endpoints and the two calibration runs. The servo run: 1 starts
// it; once the unit takes it, the user says whether the flap is closed (10
// yes, 11 no); after the values are read again the throttle status is
// watched and its first change ends the run with 20.
DevicePage {
    id: root

    // 0 idle, 1 waiting for the read after the idle answer, 2 watching
    property int servoStage: 0
    property var statusAtStart

    title: qsTr("Throttle")
    entries: [
        { section: qsTr("Endpoints") },
        { key: "endpointMin", label: qsTr("Endpoint minimum"), decimals: 3, unit: " ms" },
        { key: "endpointMax", label: qsTr("Endpoint maximum"), decimals: 3, unit: " ms" },
        { key: "thrServoMin", label: qsTr("Throttle servo minimum"), decimals: 3, unit: " ms" },
        { key: "thrServoMax", label: qsTr("Throttle servo maximum"), decimals: 3, unit: " ms" },
        { section: qsTr("Live values") },
        { key: "actThrInput", label: qsTr("Throttle input") },
        { key: "actThrServoOutput", label: qsTr("Throttle servo output") },
        { key: "actPowerPercent", label: qsTr("Power") }
    ]
    commands: [
        { text: qsTr("Calibrate Input"), register: EFI_Settings.LearnThrottleInput, value: 1, size: 1,
          name: "calibrateInput" },
        { text: qsTr("Stop calibration"), register: EFI_Settings.LearnThrottleInput, value: 0, size: 1,
          name: "stopInput" },
        { text: qsTr("Calibrate Servo"), register: EFI_Settings.LearnThrottleServo, value: 1, size: 1,
          name: "calibrateServo" },
        { text: qsTr("Stop servo calibration"), register: EFI_Settings.LearnThrottleServo, value: 0, size: 1,
          name: "stopServo" }
    ]

    function servo(value) {
        DeviceModel.command(EFI_Settings.LearnThrottleServo, value, 0, 1)
    }
    function servoConfirmed(value) {
        if (value === 1) {
            var closed = pageHost.askYesNo(root.title,
                                           qsTr("<b>Idle position check:</b><br>Is the throttle flap fully closed?"))
            root.servo(closed ? 10 : 11)
        } else if (value === 10 || value === 11) {
            DeviceModel.message = qsTr("Throttle calibration OK.")
            root.servoStage = 1
            DeviceModel.refresh()
        } else if (value === 20) {
            DeviceModel.refresh()
        } else if (value === 0) {
            root.servoStage = 0
        }
    }
    function watchStatus() {
        var status = DeviceModel.reg.actThrottleStatus
        if (root.servoStage === 1) {
            if (DeviceModel.loaded === 100 && status !== undefined) {
                root.statusAtStart = status
                root.servoStage = 2
            }
            return
        }
        if (status !== undefined && status !== root.statusAtStart) {
            root.servoStage = 0
            root.servo(20)
            return
        }
        DeviceModel.refreshParams(["actThrottleStatus"])
    }

    property Connections servoRun: Connections {
        target: DeviceModel
        function onCommandExecuted(addr, value, meaning) {
            if (addr === EFI_Settings.LearnThrottleServo)
                root.servoConfirmed(value)
        }
    }
    property Timer statusWatch: Timer {
        objectName: "statusWatch"
        interval: 500
        repeat: true
        running: root.servoStage > 0
        onTriggered: root.watchStatus()
    }

    extra: Component {
        Label {
            objectName: "throttleStatus"
            text: qsTr("Throttle status: %1").arg(DeviceModel.reg.actThrottleStatus === undefined
                                                   ? "- " : DeviceModel.reg.actThrottleStatus)
        }
    }
}
