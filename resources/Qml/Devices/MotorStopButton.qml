import QtQuick 2.15
import QtQuick.Controls 2.15
import Orvatek 1.0

// Stops the engine. Whatever drives it from this program stops first, so
// no later set-point starts it again; the stop itself is final: nothing
// waiting from before follows it, and nothing after it pushes it out.
Button {
    id: button

    property int register: 2202
    signal stopping()

    objectName: "motorStop"
    text: qsTr("Motor Stop")
    onClicked: {
        button.stopping()
        if (DeviceModel.profiler && DeviceModel.profiler.profiling)
            DeviceModel.profiler.profiling = false
        DeviceModel.finalCommand(button.register, 1, 0, 1)
    }
}
