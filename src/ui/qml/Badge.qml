// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// A small capsule label: CAUTION, PASSWORD or ADVANCED.
Rectangle {
    id: badge
    property string text
    property color tone: StudioPalette.blue
    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: StudioPalette.tint(tone, 0.18)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        font.pixelSize: 9
        font.bold: true
        color: badge.tone
    }
}
