import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Servo outputs")
    home: true
    property var extraEntries: []
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "actVoltage", label: qsTr("Voltage") },
        { key: "actTemp", label: qsTr("Temperature") }
    ].concat(extraEntries)
    pages: [
        { text: qsTr("Settings"), file: "Kor6_Settings.qml" },
        { text: qsTr("Telemetry"), file: "Kor6_Telemetry.qml" }
    ]
}
