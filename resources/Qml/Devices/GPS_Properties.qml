pragma Singleton
import QtQuick 2.15

// The GPS logger's command registers.
QtObject {
    readonly property int clearMinMax: 2201
    readonly property int setHomeLocation: 2202
    readonly property int formatFlash: 2203
    readonly property int deleteLogs: 2204
}
