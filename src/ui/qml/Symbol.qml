// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Qt5Compat.GraphicalEffects

// A symbol by its name, as a glyph, optionally filled with the product's gradient. A new name
// cross-fades in.
Item {
    id: symbol
    property string name
    property real size: 13
    property int weight: Font.Normal
    property color color: StudioPalette.primary
    property bool gradient: false

    implicitWidth: glyph.implicitWidth
    implicitHeight: glyph.implicitHeight
    Accessible.ignored: true

    Text {
        id: glyph
        anchors.centerIn: parent
        text: Symbols.glyph(symbol.name)
        font.family: Symbols.family
        font.pixelSize: Math.round(symbol.size * 1.25)
        font.weight: symbol.weight
        // Without a GPU renderer the gradient cannot fill a glyph: it takes the gradient's end colour.
        color: symbol.gradient ? StudioPalette.blue : symbol.color
        visible: !symbol.gradient || !symbol.effects
    }
    readonly property bool effects: GraphicsInfo.api !== GraphicsInfo.Software
    LinearGradient {
        anchors.fill: glyph
        visible: symbol.gradient && symbol.effects
        source: glyph
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        gradient: Gradient {
            GradientStop { position: 0; color: StudioPalette.cyan }
            GradientStop { position: 1; color: StudioPalette.blue }
        }
    }

    onNameChanged: replace.restart()
    NumberAnimation {
        id: replace
        target: symbol
        property: "opacity"
        from: 0.2
        to: 1
        duration: Motion.fade
    }
}
