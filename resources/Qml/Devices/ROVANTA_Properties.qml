pragma Singleton
import QtQuick 2.15

// The controller's command registers.
QtObject {
    readonly property int regReset: 8200
    readonly property int regClearMinMax: 8201
    readonly property int regPreset: 8202
    readonly property int regOverride: 8203
}
