import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Protection")
    entries: [
        { section: qsTr("Current and temperature") },
        { key: "overCurrentProtection", label: qsTr("Overcurrent protection") },
        { key: "overCurrentValue", label: qsTr("Overcurrent limit") },
        { key: "resetCapacityType", label: qsTr("Capacity reset type") },
        { key: "temperatureOffset", label: qsTr("Temperature offset") },
        { section: qsTr("Run-time totals") },
        { key: "overVoltageTotalTime", label: qsTr("Over-voltage") },
        { key: "overVoltageLimitTotalTime", label: qsTr("Over-voltage over the limit") },
        { key: "overVoltageContTime", label: qsTr("Continuous over-voltage") },
        { key: "overCurrentTotalTime", label: qsTr("Over-current") },
        { key: "overTemp80TotalTime", label: qsTr("Over 80 °C") },
        { key: "overTemp100TotalTime", label: qsTr("Over 100 °C") },
        { key: "commutationErrors", label: qsTr("Commutation errors") },
        { key: "stopErrors", label: qsTr("Stop errors") },
        { key: "cyclesCount", label: qsTr("Cycles") }
    ]
}
