import QtQuick 2.15
import Orvatek 1.0

ESC_Telemetry {
    id: root
    liveEntries: [
        { key: "actVoltageBEC", label: qsTr("BEC voltage") },
        { key: "throttleOverrideValue", label: qsTr("Throttle override") }
    ]
    statistics: [
        { key: "maxEnergy", label: qsTr("Maximum energy") },
        { key: "operationCycles", label: qsTr("Operation cycles") },
        { key: "operationTime", label: qsTr("Operation time") }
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
