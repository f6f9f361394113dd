import QtQuick 2.15

ROVANTA_MotorSet {
    id: root
}
