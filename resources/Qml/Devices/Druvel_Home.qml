import QtQuick 2.15

ROVANTA_Home {
    id: root
    commandBase: Druvel_Properties.regReset
    // Configured from elsewhere: the unit reports the new preset here too.
    answers: [
        { register: Druvel_Properties.regPreset, done: qsTr("Controller reconfigured."), reread: true }
    ]
    pages: [
        { text: qsTr("Common settings"), file: "Druvel_CommonSet.qml" },
        { text: qsTr("Motor settings"), file: "Druvel_MotorSet.qml" },
        { text: qsTr("Telemetry"), file: "Druvel_Telemetry.qml" }
    ]
}
