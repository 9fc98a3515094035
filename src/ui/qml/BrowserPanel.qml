import QtQuick

// Room for the browser panel.
Item {
    required property QtObject appState
    implicitHeight: 96
}
