import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Flight analysis sensor")
    home: true
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "actAlti", label: qsTr("Relative altitude") },
        { key: "actVario", label: qsTr("Vario") },
        { key: "actTemp", label: qsTr("Temperature") },
        { key: "actDeviceMode", label: qsTr("Device mode") }
    ]
    pages: [
        { text: qsTr("Settings"), file: "Telvo_Settings.qml" },
        { text: qsTr("Telemetry"), file: "Telvo_Telemetry.qml" },
        { text: qsTr("Competition"), file: "Telvo_Boot.qml" }
    ]
}
