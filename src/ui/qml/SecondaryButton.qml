// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls

// The quiet button: primary-coloured label on a faint rounded fill that deepens while pressed.
AbstractButton {
    id: button
    property string symbol
    property bool busy: false
    property real fontSize: 12
    property bool pulse: false  // the symbol pulses, as while memory is being released

    horizontalPadding: 12
    verticalPadding: 7
    font.pixelSize: fontSize
    font.weight: Font.DemiBold
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    opacity: enabled ? 1 : 0.45
    scale: pressed ? 0.97 : 1
    Behavior on scale { Spring { response: 0.2; dampingFraction: 1.0 } }

    background: Rectangle {
        radius: 10
        color: StudioPalette.tint(StudioPalette.primary, button.pressed ? 0.12 : 0.07)
        border.width: button.visualFocus ? 2 : 0
        border.color: StudioPalette.blue
    }

    contentItem: ButtonLabel {
        symbol: button.symbol
        busy: button.busy
        pulse: button.pulse
        text: button.text
        font: button.font
        color: StudioPalette.primary
        spinnerColor: StudioPalette.secondary
        spacing: 6
        symbolSize: button.fontSize
        symbolWeight: Font.DemiBold
    }
}
