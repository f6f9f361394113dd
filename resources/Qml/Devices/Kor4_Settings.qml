import QtQuick 2.15

Kor6_Settings {
    id: root
}
