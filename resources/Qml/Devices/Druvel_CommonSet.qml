import QtQuick 2.15

ROVANTA_CommonSet {
    id: root
}
