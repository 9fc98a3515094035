// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// The window background with two soft colour spots that brighten while a clean runs. Painted once
// into an image, and again only when the size, the palette or the glow change: the same picture
// with any renderer, and nothing to draw per frame but one texture.
Item {
    id: background
    property bool busy: false
    property real glow: busy ? 1 : 0
    Behavior on glow { NumberAnimation { duration: 800; easing.type: Easing.InOutQuad } }
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        color: StudioPalette.windowBackground
    }
    Canvas {
        id: spots
        anchors.fill: parent
        readonly property color first: StudioPalette.tint(StudioPalette.blue, 0.26 + 0.08 * background.glow)
        readonly property color second: StudioPalette.tint(StudioPalette.cyan, 0.17 + 0.07 * background.glow)
        onFirstChanged: requestPaint()
        onSecondChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const spot = (x, y, radius, colour) => {
                const g = ctx.createRadialGradient(x, y, 0, x, y, radius)
                g.addColorStop(0, colour)
                g.addColorStop(1, Qt.rgba(colour.r, colour.g, colour.b, 0))
                ctx.fillStyle = g
                ctx.fillRect(0, 0, width, height)
            }
            spot(0, 0, 700, first)
            spot(width, height, 600, second)
        }
    }
}
