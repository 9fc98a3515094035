import QtQuick

// Room for the disk gauge: the ring and the two lines below it.
Item {
    required property QtObject appState
    implicitHeight: 156 + 12 + 34
}
