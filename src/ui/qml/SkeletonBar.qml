import QtQuick
import Qt5Compat.GraphicalEffects

// A placeholder capsule where a figure will be, shimmering while it is worked out.
Item {
    id: bar
    property real barWidth: 44
    implicitWidth: barWidth
    implicitHeight: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Measuring…")

    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        color: StudioPalette.tint(StudioPalette.primary, 0.08)
    }
    Shimmer {
        id: shimmer
        anchors.fill: parent
        visible: false
        active: bar.visible
    }
    OpacityMask {
        anchors.fill: parent
        source: shimmer
        maskSource: capsule
    }
}
