import QtQuick 2.15

ROVANTA_Telemetry {
    id: root
}
