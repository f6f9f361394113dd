import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Injection")
    entries: EFI_Properties.available([
        { section: qsTr("Injection time") },
        { key: "injectLenIdle", label: qsTr("Injection time at low throttle") },
        { key: "injectLenFullThrottle", label: qsTr("Injection time at full throttle") },
        { key: "injectLenMinimum", label: qsTr("Minimum injection time") },
        { key: "accelerationBoost", label: qsTr("Injection boost when accelerating") },
        { key: "injectionShiftDegree", label: qsTr("Injection shift") },
        { key: "idleRpm", label: qsTr("RPM at idle throttle") },
        { section: qsTr("Fuel pressure") },
        { key: "fuelPressureSet", label: qsTr("Configured fuel pressure") },
        { key: "fuelPumpGain", label: qsTr("Fuel pump gain") },
        { key: "actFuelPressure", label: qsTr("Fuel pressure") },
        { key: "actInjectionLen", label: qsTr("Injection length") }
    ])
}
