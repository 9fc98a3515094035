import QtQuick

// Room for the memory panel.
Item {
    required property QtObject appState
    implicitHeight: 104
}
