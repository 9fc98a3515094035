// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls

// A small square button with a symbol; its help is the tooltip and the name a screen reader reads.
AbstractButton {
    id: button
    property string symbol
    property string help
    signal activated()

    implicitWidth: 26
    implicitHeight: 26
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: help
    Accessible.description: help
    ToolTip.visible: hovered && help !== ""
    ToolTip.text: help
    ToolTip.delay: 500
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onClicked: activated()

    background: Rectangle {
        radius: 7
        color: StudioPalette.tint(StudioPalette.primary, button.hovered || button.visualFocus ? 0.14 : 0.07)
        border.width: button.visualFocus ? 2 : 0
        border.color: StudioPalette.blue
    }
    contentItem: Symbol {
        name: button.symbol
        size: 12
        weight: Font.DemiBold
        color: StudioPalette.secondary
    }
}
