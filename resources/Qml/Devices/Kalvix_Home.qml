import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Force gauge")
    home: true
    commandBase: 2200
    entries: [
        { key: "actState", label: qsTr("Device state") },
        { key: "actKalvix1", label: qsTr("Load cell %1").arg(1) },
        { key: "actKalvix2", label: qsTr("Load cell %1").arg(2) },
        { key: "rpm", label: qsTr("RPM") },
        { key: "actTemp", label: qsTr("Temperature") }
    ]
    pages: [
        { text: qsTr("Settings"), file: "Kalvix_Settings.qml" },
        { text: qsTr("Telemetry"), file: "Kalvix_Telemetry.qml" },
        { text: qsTr("Tester"), file: "Kalvix_Tester.qml" }
    ]
}
