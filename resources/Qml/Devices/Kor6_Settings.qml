import QtQuick 2.15

DevicePage {
    id: root
    title: qsTr("Settings")

    function outputs(prefix, text) {
        var rows = [{ section: text }]
        for (var i = 1; i <= 6; ++i)
            rows.push({ key: prefix + i, label: qsTr("Output %1").arg(i) })
        return rows
    }

    entries: [
        { section: qsTr("General") },
        { key: "language", label: qsTr("Language") },
        { key: "outPeriod", label: qsTr("Servo output period (0 = automatic)") },
        { key: "fsEnabledDelay", label: qsTr("Fail-safe delay (0 = fail-safe off)") }
    ].concat(outputs("channelId", qsTr("Input channel (1 to 24)")),
             outputs("channelFunction", qsTr("Output function")),
             outputs("fsMode", qsTr("Fail-safe type")),
             outputs("fsValue", qsTr("Fail-safe value")))
    commands: [
        { text: qsTr("Apply Fail-Safe from current input"), register: 2202, value: 1, size: 1,
          question: qsTr("Really apply Fail-Safe positions from current input?"), reread: true }
    ]
}
