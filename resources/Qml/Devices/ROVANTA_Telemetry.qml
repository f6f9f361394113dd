import QtQuick 2.15
import Orvatek 1.0

ESC_Telemetry {
    id: root
    statusEntries: []
    liveEntries: [
        { key: "actVoltageBEC", label: qsTr("BEC voltage") },
        { key: "actCurrentBEC", label: qsTr("BEC current") },
        { key: "extDevice", label: qsTr("External device") },
        { key: "extTemperature", label: qsTr("Motor temperature") },
        { key: "infoReceivedTime", label: qsTr("Temperature received at") },
        { key: "rpmServoPosition", label: qsTr("RPM servo position") },
        { key: "vref", label: qsTr("Reference voltage") },
        { key: "throttleOverrideValue", label: qsTr("Throttle override") },
        { key: "maxExtTemp", label: qsTr("Maximum motor temperature") },
        { key: "lastOnState", label: qsTr("Last on-state") }
    ]
    extra: Component {
        CommandSlider {
            objectName: "override"
            text: qsTr("Throttle override")
            register: ROVANTA_Properties.regOverride
            size: 2
            unit: " %"
            myValue: DeviceModel.reg.throttleOverrideValue
            myEnabled: root.controlsEnabled
        }
    }
}
