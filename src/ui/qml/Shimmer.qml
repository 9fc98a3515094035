// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// A soft highlight sweeping from left to right, over and over, within the space it is given.
Item {
    id: shimmer
    property real phase: -1.0
    // Runs while shown; a shimmer that only serves as another item's source says so itself.
    property bool active: visible
    property real band: 0  // corner radius of the highlight
    clip: true
    Accessible.ignored: true

    Rectangle {
        width: 0.6 * shimmer.width
        height: shimmer.height
        radius: shimmer.band
        x: shimmer.width * shimmer.phase
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.45) }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    NumberAnimation {
        target: shimmer
        property: "phase"
        from: -1.0
        to: 1.4
        duration: 1200
        loops: Animation.Infinite
        running: shimmer.active
    }
}
