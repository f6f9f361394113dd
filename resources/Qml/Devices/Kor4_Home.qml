import QtQuick 2.15

Kor6_Home {
    id: root
    extraEntries: [
        { key: "rebootNeeded", label: qsTr("Reboot needed to apply new settings"), editable: false }
    ]
    pages: [
        { text: qsTr("Settings"), file: "Kor4_Settings.qml" },
        { text: qsTr("Telemetry"), file: "Kor4_Telemetry.qml" }
    ]
}
