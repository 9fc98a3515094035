// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls

// A plain text button in the product blue, read as a link.
AbstractButton {
    id: button
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font.pixelSize: Typography.footnote
    font.weight: Font.Medium
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    contentItem: Text {
        text: button.text
        font.pixelSize: button.font.pixelSize
        font.weight: button.font.weight
        font.underline: button.visualFocus || button.hovered
        color: StudioPalette.blue
        opacity: button.pressed ? 0.6 : 1
    }
    background: Item {}
}
