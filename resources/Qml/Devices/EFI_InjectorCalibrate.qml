import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Injector calibration")
    entries: EFI_Properties.available([
        { section: qsTr("Injector") },
        { key: "injectorType", label: qsTr("Injector type"), values: ["38", "60", "80"] },
        { key: "injectorCalibrate", label: qsTr("Injector calibration") },
        { key: "injectorBaseDeadTime", label: qsTr("Injector basic opening time") },
        { section: qsTr("Opening time by voltage") },
        { key: "injectorCalibVoltage1", label: qsTr("Injector calibration voltage %1").arg(1) },
        { key: "injectorCalibPercent1", label: qsTr("Injector calibration value %1").arg(1) },
        { key: "injectorCalibVoltage2", label: qsTr("Injector calibration voltage %1").arg(2) },
        { key: "injectorCalibPercent2", label: qsTr("Injector calibration value %1").arg(2) },
        { key: "injectorCalibVoltage3", label: qsTr("Injector calibration voltage %1").arg(3) },
        { key: "injectorCalibPercent3", label: qsTr("Injector calibration value %1").arg(3) },
        { key: "injectorCalibVoltage4", label: qsTr("Injector calibration voltage %1").arg(4) },
        { key: "injectorCalibPercent4", label: qsTr("Injector calibration value %1").arg(4) },
        { key: "injectorCalibVoltage5", label: qsTr("Injector calibration voltage %1").arg(5) },
        { key: "injectorCalibPercent5", label: qsTr("Injector calibration value %1").arg(5) },
        { key: "injectorCalibVoltage6", label: qsTr("Injector calibration voltage %1").arg(6) },
        { key: "injectorCalibPercent6", label: qsTr("Injector calibration value %1").arg(6) }
    ])
}
