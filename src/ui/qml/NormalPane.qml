import QtQuick

// The Normal mode's pane: what one click frees.
Item {
    required property QtObject appState
}
