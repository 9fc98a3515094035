// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// The rounded background of cards, rows and chips: `highlight` marks what is being worked on now,
// `hover` what is under the pointer.
Item {
    id: card
    property bool highlight: false
    property bool hover: false

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: StudioPalette.material
        border.width: 1
        border.color: StudioPalette.tint(StudioPalette.primary, card.hover ? 0.16 : 0.07)
        Behavior on border.color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    }
    GradientRect {
        anchors.fill: parent
        radius: 14
        line: 1.5
        opacity: card.highlight ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
    }
}
