import QtQuick 2.15
import Orvatek 1.0

DevicePage {
    id: root
    title: qsTr("Calibration")
    advancedEnabled: Brinkel_EC_Properties.passwordEntered
    // What a calibration run changes.
    readonly property var calibrationKeys: ["hallCalibrationStatus", "calibrationStatus", "actHall1", "minHall1", "qHall1", "actHall2", "minHall2", "qHall2", "actHall3", "minHall3", "qHall3", "actHall4", "minHall4", "qHall4", "actHall5", "minHall5", "qHall5", "actHall6", "minHall6", "qHall6", "actHall7", "minHall7", "qHall7"]
    entries: [
        { section: qsTr("Hall sensors") },
        { key: "hallCalibrationStatus", label: qsTr("Hall calibration status") },
        { key: "calibrationStatus", label: qsTr("Calibration status") },
        { key: "actPosition", label: qsTr("Position") },
        { key: "actHall1", label: qsTr("Hall sensor %1").arg(1) },
        { key: "actHall2", label: qsTr("Hall sensor %1").arg(2) },
        { key: "actHall3", label: qsTr("Hall sensor %1").arg(3) },
        { key: "actHall4", label: qsTr("Hall sensor %1").arg(4) },
        { key: "actHall5", label: qsTr("Hall sensor %1").arg(5) },
        { key: "actHall6", label: qsTr("Hall sensor %1").arg(6) },
        { key: "actHall7", label: qsTr("Hall sensor %1").arg(7) },
        { section: qsTr("Hall calibration values") },
        { key: "minHall1", label: qsTr("Sensor %1 low value").arg(1) },
        { key: "qHall1", label: qsTr("Sensor %1 Q value").arg(1) },
        { key: "minHall2", label: qsTr("Sensor %1 low value").arg(2) },
        { key: "qHall2", label: qsTr("Sensor %1 Q value").arg(2) },
        { key: "minHall3", label: qsTr("Sensor %1 low value").arg(3) },
        { key: "qHall3", label: qsTr("Sensor %1 Q value").arg(3) },
        { key: "minHall4", label: qsTr("Sensor %1 low value").arg(4) },
        { key: "qHall4", label: qsTr("Sensor %1 Q value").arg(4) },
        { key: "minHall5", label: qsTr("Sensor %1 low value").arg(5) },
        { key: "qHall5", label: qsTr("Sensor %1 Q value").arg(5) },
        { key: "minHall6", label: qsTr("Sensor %1 low value").arg(6) },
        { key: "qHall6", label: qsTr("Sensor %1 Q value").arg(6) },
        { key: "minHall7", label: qsTr("Sensor %1 low value").arg(7) },
        { key: "qHall7", label: qsTr("Sensor %1 Q value").arg(7) },
    ]
    commands: Brinkel_EC_Properties.motionCommands.concat([
        { text: qsTr("Calibration run 1"), register: Brinkel_EC_Properties.regCalibrateHall, value: 1, size: 1,
          refresh: calibrationKeys, advanced: true, name: "calibrate1" },
        { text: qsTr("Calibration run 2"), register: Brinkel_EC_Properties.regCalibrateHall, value: 2, size: 1,
          refresh: calibrationKeys, advanced: true, name: "calibrate2" },
        { text: qsTr("Stop calibration"), register: Brinkel_EC_Properties.regCalibrateHall, value: 0, size: 1,
          done: qsTr("Calibration stopped."), refresh: calibrationKeys, advanced: true, name: "calibrateStop" }
    ])
    extra: Component {
        CommandSlider {
            objectName: "pwm"
            visible: root.advancedEnabled
            text: qsTr("Motor PWM")
            register: Brinkel_EC_Properties.regSetPWM
            size: 1
            unit: " %"
            myEnabled: root.controlsEnabled
        }
    }
}
