// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import Qt5Compat.GraphicalEffects
import Vastrel

// Memory in use as a bar, and a button that purges inactive memory.
Item {
    id: panel
    required property AppState appState

    readonly property real used: appState.memory.used
    readonly property real total: appState.memory.total
    // A total not read yet leaves the bar at its stub rather than dividing by zero.
    readonly property real fraction: total >= 1 ? used / total : 0
    readonly property string usedText: qsTr("%1 used").arg(appState.formatBytes(used))
    // The memory is read every few seconds. The bar moves only with the figure beside it, and only
    // when that moves its end by a pixel: a reading that changes nothing visible starts no animation,
    // so a window at rest draws nothing.
    property real fractionShown: 0
    property bool ready: false
    function follow() {
        // From the state itself: `fraction` may not have been updated yet when the text has.
        const now = appState.memory.total >= 1 ? appState.memory.used / appState.memory.total : 0
        const width = column.width
        if (width <= 0 || Math.round(width * now) !== Math.round(width * fractionShown)) fractionShown = now
    }
    onUsedTextChanged: follow()
    onTotalChanged: follow()
    Component.onCompleted: {
        fractionShown = fraction
        ready = true
    }
    Behavior on fractionShown {
        enabled: panel.ready
        Spring { response: 0.7; dampingFraction: 0.8 }
    }

    implicitHeight: column.implicitHeight + 24

    Card {
        anchors.fill: parent
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, usedText.implicitHeight)
            Row {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "memorychip.fill"
                    size: Typography.footnote
                    weight: Font.DemiBold
                    color: StudioPalette.secondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Memory")
                    font.pixelSize: Typography.footnote
                    font.weight: Font.DemiBold
                    color: StudioPalette.secondary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            FadeText {
                id: usedText
                objectName: "memoryUsed"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: panel.usedText
                font.pixelSize: Typography.footnote
                color: StudioPalette.secondary
            }
        }

        Item {
            id: bar
            objectName: "memoryBar"
            width: parent.width
            height: 8
            Accessible.role: Accessible.ProgressBar
            Accessible.name: qsTr("Memory")
            Accessible.description: usedText.text

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: StudioPalette.tint(StudioPalette.primary, 0.08)
            }
            Item {
                id: fill
                objectName: "memoryFill"
                width: Math.max(6, bar.width * panel.fractionShown)
                height: parent.height
                // Clips the shimmer to the capsule, only while it shows; without a GPU renderer, to its box.
                readonly property bool masked: GraphicsInfo.api !== GraphicsInfo.Software
                clip: shimmer.visible && !masked
                layer.enabled: shimmer.visible && masked
                layer.effect: OpacityMask { maskSource: capsuleShape }

                GradientRect {
                    anchors.fill: parent
                    radius: height / 2
                }
                Shimmer {
                    id: shimmer
                    objectName: "memoryShimmer"
                    anchors.fill: parent
                    opacity: panel.appState.memory.busy ? 1 : 0
                    visible: opacity > 0
                }
            }
            Rectangle {
                id: capsuleShape
                width: fill.width
                height: fill.height
                radius: height / 2
                visible: false
            }
        }

        SecondaryButton {
            objectName: "freeRam"
            width: parent.width
            fontSize: 13
            verticalPadding: 8
            symbol: "bolt.fill"
            pulse: panel.appState.memory.busy
            enabled: !panel.appState.memory.busy
            text: !panel.appState.memory.busy ? qsTr("Free RAM")
                : panel.appState.system.sandboxed ? qsTr("Releasing…") : qsTr("Purging…")
            onClicked: panel.appState.memory.freeMemory()
        }
    }
}
