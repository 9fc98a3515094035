// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// A rounded rectangle (or, with `line`, its outline) filled with the product's gradient, running
// from the leading to the trailing edge. Plain scene-graph geometry, so it costs no shader pass and
// draws the same with Qt Quick's software renderer; the outline takes the gradient's middle colour.
Item {
    id: root
    property real radius: 0
    property real line: 0  // 0: filled

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        visible: root.line <= 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: StudioPalette.cyan }
            GradientStop { position: 1; color: StudioPalette.blue }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        visible: root.line > 0
        color: "transparent"
        border.width: root.line
        border.color: Qt.tint(StudioPalette.cyan, StudioPalette.tint(StudioPalette.blue, 0.6))
    }
}
