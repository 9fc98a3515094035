import QtQuick
import Qt5Compat.GraphicalEffects

// The window background with two soft colour spots that brighten while a clean runs.
Item {
    id: background
    property bool busy: false
    property real glow: busy ? 1 : 0
    Behavior on glow { NumberAnimation { duration: 800; easing.type: Easing.InOutQuad } }
    Accessible.ignored: true
    // Drawn once into a texture and reused for every frame until it changes: two full-window gradients
    // per frame are costly where the rendering is done in software.
    layer.enabled: true

    Rectangle {
        anchors.fill: parent
        color: StudioPalette.windowBackground
    }
    RadialGradient {
        anchors.fill: parent
        horizontalOffset: -width / 2
        verticalOffset: -height / 2
        horizontalRadius: 700
        verticalRadius: 700
        gradient: Gradient {
            GradientStop { position: 0; color: StudioPalette.tint(StudioPalette.blue, 0.26 + 0.08 * background.glow) }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    RadialGradient {
        anchors.fill: parent
        horizontalOffset: width / 2
        verticalOffset: height / 2
        horizontalRadius: 600
        verticalRadius: 600
        gradient: Gradient {
            GradientStop { position: 0; color: StudioPalette.tint(StudioPalette.cyan, 0.17 + 0.07 * background.glow) }
            GradientStop { position: 1; color: "transparent" }
        }
    }
}
