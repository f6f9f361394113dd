import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0
import ".."

DevicePage {
    id: root
    title: qsTr("Presets")
    entries: [
        { key: "presetType", label: qsTr("Preset in use") }
    ]
    extra: Component {
        RowLayout {
            spacing: 20
            Label {
                text: qsTr("Preset number")
            }
            SpinBox {
                id: preset
                objectName: "presetNumber"
                from: 0
                to: 255
                editable: true
                enabled: DeviceModel.loaded === 100 && root.controlsEnabled
                Layout.fillWidth: true
            }
            Button {
                objectName: "applyPreset"
                text: qsTr("Apply preset")
                enabled: preset.enabled
                onClicked: root.run({ register: ROVANTA_Properties.regPreset, value: preset.value, size: 1,
                                      done: qsTr("Controller reconfigured."), reread: true })
            }
        }
    }
}
