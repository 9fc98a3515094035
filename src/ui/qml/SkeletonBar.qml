// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// A placeholder capsule where a figure will be, shimmering while it is worked out. Many show at once
// during a scan, so the shimmer is clipped plainly rather than through a mask effect each.
Item {
    id: bar
    property real barWidth: 44
    implicitWidth: barWidth
    implicitHeight: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Measuring…")

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: StudioPalette.tint(StudioPalette.primary, 0.08)
    }
    Shimmer {
        anchors.fill: parent
        anchors.leftMargin: bar.height / 4
        anchors.rightMargin: bar.height / 4
        band: bar.height / 2
    }
}
