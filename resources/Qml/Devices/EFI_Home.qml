import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Engine control unit")
    home: true
    commandBase: EFI_Settings.ResetDefault
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "actVoltage", label: qsTr("Voltage") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "rpm", label: qsTr("RPM") },
        { key: "actThrottleStatus", label: qsTr("Throttle status") }
    ]
    pages: [
        { text: qsTr("Settings"), file: "EFI_Settings.qml" },
        { text: qsTr("Injection"), file: "EFI_SettingsInjection.qml" },
        { text: qsTr("Injector calibration"), file: "EFI_InjectorCalibrate.qml" },
        { text: qsTr("Throttle"), file: "EFI_SettingsThrottle.qml" },
        { text: qsTr("Telemetry"), file: "EFI_Telemetry.qml" },
        { text: qsTr("Min/Max values"), file: "EFI_TelemetryMinMax.qml" },
        { text: qsTr("Tester"), file: "EFI_Tester.qml" }
    ]
}
