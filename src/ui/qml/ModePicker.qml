// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects

// Normal or Advanced, with a gradient pill that glides to the chosen one. Tapping the current
// mode still selects it again.
Item {
    id: picker
    property string mode
    signal select(string mode)

    // The raw names are the state's modes; only what shows is translated.
    readonly property var modes: [QT_TR_NOOP("Normal"), QT_TR_NOOP("Advanced")]
    readonly property var symbols: ({ "Normal": "wand.and.stars", "Advanced": "slider.horizontal.3" })

    implicitWidth: segments.implicitWidth + 6
    implicitHeight: segments.implicitHeight + 6

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.text: qsTr("Normal cleans only what is always safe. Advanced lets you pick.")
    ToolTip.delay: 600

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: StudioPalette.tint(StudioPalette.primary, 0.06)
    }

    Item {
        id: pill
        readonly property Item target: segmentItems.count ? segmentItems.itemAt(Math.max(0, picker.modes.indexOf(picker.mode))) : null
        x: target ? segments.x + target.x : 0
        y: segments.y
        width: target ? target.width : 0
        height: segments.height
        Behavior on x { Spring { response: 0.45; dampingFraction: 0.7 } }
        Behavior on width { Spring { response: 0.45; dampingFraction: 0.7 } }
        RectangularGlow {
            visible: pill.GraphicsInfo.api !== GraphicsInfo.Software  // shader effects need a GPU renderer
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            glowRadius: 3
            cornerRadius: height / 2 + glowRadius
            color: StudioPalette.tint(StudioPalette.blue, 0.2)
        }
        GradientRect {
            anchors.fill: parent
            radius: height / 2
        }
    }

    Row {
        id: segments
        anchors.centerIn: parent
        spacing: 2
        Repeater {
            id: segmentItems
            model: picker.modes
            AbstractButton {
                id: segment
                required property string modelData
                readonly property bool current: picker.mode === modelData
                objectName: "mode" + modelData
                text: qsTr(modelData)
                checkable: false
                checked: current
                focusPolicy: Qt.StrongFocus
                leftPadding: 12
                rightPadding: 12
                topPadding: 7
                bottomPadding: 7
                font.pixelSize: 12
                font.weight: Font.DemiBold
                Accessible.role: Accessible.RadioButton
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: current
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: picker.select(modelData)

                // The focus ring stands outside the segment, so it shows on the gradient pill too.
                background: Item {
                    Rectangle {
                        objectName: "focusRing"
                        anchors.fill: parent
                        anchors.margins: -3
                        radius: height / 2
                        color: "transparent"
                        border.width: 2
                        border.color: StudioPalette.blue
                        visible: segment.visualFocus
                    }
                }
                contentItem: Row {
                    spacing: 5
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: picker.symbols[segment.modelData]
                        size: 11
                        weight: Font.DemiBold
                        color: segment.current ? "white" : StudioPalette.secondary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: segment.text
                        font: segment.font
                        color: segment.current ? "white" : StudioPalette.secondary
                        Behavior on color { ColorAnimation { duration: Motion.fade } }
                    }
                }
            }
        }
    }
}
