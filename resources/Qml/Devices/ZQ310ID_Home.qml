import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Engine sensor")
    home: true
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "actRpm", label: qsTr("Revolutions") }
    ]
    pages: [
        { text: qsTr("Settings"), file: "ZQ310ID_Settings.qml" },
        { text: qsTr("Motor"), file: "ZQ310ID_Motor.qml" },
        { text: qsTr("Telemetry"), file: "ZQ310ID_Telemetry.qml" }
    ]
}
