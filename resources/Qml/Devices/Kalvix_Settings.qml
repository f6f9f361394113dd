import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Settings")
    entries: [
        { section: qsTr("General") },
        { key: "language", label: qsTr("Language") },
        { key: "deviceNumber", label: qsTr("Device number") },
        { key: "alarmInterval", label: qsTr("Alarm interval") },
        { key: "tempAlarm", label: qsTr("Temperature alarm") },
        { key: "temperatureOffset", label: qsTr("Temperature offset") },
        { section: qsTr("Load cell calibration") },
        { key: "actKalvix1", label: qsTr("Load cell %1").arg(1) },
        { key: "calibrationKalvix1", label: qsTr("Load cell %1 calibration").arg(1) },
        { key: "actKalvix2", label: qsTr("Load cell %1").arg(2) },
        { key: "calibrationKalvix2", label: qsTr("Load cell %1 calibration").arg(2) },
        { section: qsTr("Motor") },
        { key: "minPWM", label: qsTr("Minimum PWM") },
        { key: "maxPWM", label: qsTr("Maximum PWM") },
        { key: "minTemp", label: qsTr("Minimum temperature") },
        { key: "maxTemp", label: qsTr("Maximum temperature") }
    ]
}
