import QtQuick
import Qt5Compat.GraphicalEffects

// A rounded rectangle (or, with `line`, its outline) filled with the product's gradient, running
// from the top-leading to the bottom-trailing corner.
Item {
    id: root
    property real radius: 0
    property real line: 0  // 0: filled

    Rectangle {
        id: shape
        anchors.fill: parent
        radius: root.radius
        color: root.line > 0 ? "transparent" : "black"
        border.width: root.line
        border.color: "black"
        visible: false
    }
    LinearGradient {
        anchors.fill: parent
        source: shape
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        gradient: Gradient {
            GradientStop { position: 0; color: StudioPalette.cyan }
            GradientStop { position: 1; color: StudioPalette.blue }
        }
    }
}
