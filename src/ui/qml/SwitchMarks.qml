// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls

// What the style leaves out of a switch: an outline while it is off, which the style draws faint on
// either palette, and a ring around its track where the keyboard is.
Item {
    id: marks
    required property Switch control
    parent: control.indicator
    anchors.fill: parent

    Rectangle {
        objectName: "switchOffOutline"
        anchors.fill: parent
        radius: 2
        color: "transparent"
        border.width: 1
        border.color: StudioPalette.switchOffOutline
        visible: !marks.control.checked
    }
    Rectangle {
        objectName: "switchFocus"
        anchors.fill: parent
        anchors.margins: -3
        radius: height / 2
        color: "transparent"
        border.width: 2
        border.color: StudioPalette.blue
        visible: marks.control.visualFocus
    }
}
