pragma Singleton
import QtQuick 2.15
import Orvatek 1.0

// What the engine control unit's pages share.
QtObject {
    // Entries whose key this unit's map knows: a protocol-1 unit has no CAN
    // bus and no injector calibration registers.
    // A heading left with nothing under it goes too.
    function available(entries) {
        var known = entries.filter(function (e) {
            return e.section !== undefined || DeviceModel.describe(e.key).address !== undefined
        })
        return known.filter(function (e, i) {
            return e.section === undefined || (i + 1 < known.length && known[i + 1].section === undefined)
        })
    }
}
