// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls

// One of a spin box's two step buttons, a sign in the window's own colours at one end of the box.
Rectangle {
    id: button
    required property SpinBox control
    required property string sign
    property bool pressed: false
    property bool atEnd: true

    x: atEnd ? control.width - width : 0
    height: control.height
    implicitWidth: 22
    implicitHeight: 22
    radius: 4
    color: pressed ? StudioPalette.material : "transparent"

    Text {
        anchors.centerIn: parent
        text: button.sign
        font.pixelSize: Typography.callout
        color: button.control.enabled ? StudioPalette.primary : StudioPalette.tertiary
    }
}
