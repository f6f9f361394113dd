import QtQuick 2.15

Kor6_Telemetry {
    id: root
}
