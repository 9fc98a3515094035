import QtQuick

// The Advanced mode's pane: every listed category, to pick from.
Item {
    required property QtObject appState
}
