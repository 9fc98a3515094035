// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects

// The prominent button: white label on the gradient. Faint without a shadow when disabled,
// a little darker and smaller while pressed.
AbstractButton {
    id: button
    property string symbol
    property bool busy: false  // a spinner in place of the symbol
    property real fontSize: 15
    property bool fillWidth: false

    horizontalPadding: 22
    verticalPadding: 12
    font.pixelSize: fontSize
    font.weight: Font.DemiBold
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    opacity: !enabled ? 0.4 : pressed ? 0.88 : 1
    scale: pressed ? 0.985 : 1
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    background: Item {
        implicitHeight: 36
        RectangularGlow {
            visible: GraphicsInfo.api !== GraphicsInfo.Software  // shader effects need a GPU renderer
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            glowRadius: 5
            spread: 0.1
            cornerRadius: 12 + glowRadius
            color: StudioPalette.tint(StudioPalette.blue, button.enabled ? 0.22 : 0)
        }
        GradientRect {
            anchors.fill: parent
            radius: 12
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 15
            color: "transparent"
            border.width: 2
            border.color: StudioPalette.blue
            visible: button.visualFocus
        }
    }

    contentItem: ButtonLabel {
        symbol: button.symbol
        busy: button.busy
        text: button.text
        font: button.font
        color: "white"
        symbolSize: button.fontSize
    }
}
