// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls

// A check box's box, drawn rather than the style's picture: in the window's own colours, legible on
// either palette, with a ring where the keyboard is.
Rectangle {
    id: box
    required property CheckBox control
    implicitWidth: 14
    implicitHeight: 14
    x: control.leftPadding
    y: (control.height - height) / 2
    radius: 4
    color: control.checked ? StudioPalette.blue : "transparent"
    border.width: control.checked ? 0 : 1
    border.color: StudioPalette.secondary

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        radius: parent.radius + 3
        color: "transparent"
        border.width: 2
        border.color: StudioPalette.blue
        visible: box.control.visualFocus
    }
    Symbol {
        anchors.centerIn: parent
        visible: box.control.checked
        name: "checkmark"
        size: 10
        weight: Font.Bold
        color: "white"
    }
}
