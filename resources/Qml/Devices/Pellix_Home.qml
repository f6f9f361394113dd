import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Variometer")
    home: true
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "actAlti", label: qsTr("Relative altitude") },
        { key: "actVario", label: qsTr("Vario") },
        { key: "actTemp", label: qsTr("Temperature") }
    ]
    pages: [
        { text: qsTr("Settings"), file: "Pellix_Settings.qml" },
        { text: qsTr("Telemetry"), file: "Pellix_Telemetry.qml" }
    ]
}
