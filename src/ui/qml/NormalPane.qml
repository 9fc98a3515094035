// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vastrel

// The Normal mode's pane: what one click frees, and the categories it includes.
Item {
    id: pane
    required property AppState appState
    property bool shown: true
    // Seconds since the pane came on screen; the card and the chips enter from it.
    property real clock: 0

    onShownChanged: if (shown) entranceClock.restart()
    Component.onCompleted: if (shown) entranceClock.restart()
    NumberAnimation {
        id: entranceClock
        target: pane
        property: "clock"
        from: 0
        to: 2.5
        duration: 2500
    }

    // Tab moves through the chips; the pane scrolls so that the focused one stays in sight.
    FocusInSight {
        flickable: scroll.contentItem
        whole: "chip-"
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        Column {
            id: column
            x: 28
            width: scroll.availableWidth - 56
            spacing: 22
            bottomPadding: 32

            SummaryCard {
                objectName: "summaryCard"
                width: parent.width
                appState: pane.appState
                readonly property real entrance: Motion.spring(pane.clock, 0.5, 0.8)
                opacity: Math.min(1, entrance)
                scale: 0.97 + 0.03 * entrance
            }

            Column {
                width: parent.width
                spacing: 10
                Text {
                    leftPadding: 4
                    text: qsTr("Included in a normal clean")
                    font.pixelSize: Typography.footnote
                    font.weight: Font.DemiBold
                    color: StudioPalette.secondary
                }
                Flow {
                    id: grid
                    objectName: "chips"
                    width: parent.width
                    spacing: 10
                    // Adaptive columns: as many as fit at 230 points or more each.
                    readonly property int columns: Math.max(1, Math.floor((width + spacing) / (230 + spacing)))
                    readonly property real chipWidth: (width - (columns - 1) * spacing) / columns
                    Repeater {
                        model: pane.appState.categoryModel
                        // Qt 6.4's Loader refuses a component bound to its file (ComponentBehavior: Bound), so this
                        // delegate reaches the pane's ids as plain lookups, which the linter cannot follow.
                        // qmllint disable unqualified
                        Loader {
                            id: slot
                            required property var model
                            required property bool safe
                            required property bool listed
                            required property int safePosition
                            // What Advanced would not list (a tool that is not installed) is no chip either.
                            active: safe && listed
                            visible: active
                            width: grid.chipWidth
                            readonly property real entrance: Motion.spring(pane.clock - safePosition * 0.04, 0.5, 0.8)
                            opacity: Math.min(1, entrance)
                            transform: Translate { y: 14 * (1 - slot.entrance) }
                            sourceComponent: SafeChip {
                                appState: pane.appState
                                categoryId: slot.model.categoryId
                                name: slot.model.name
                                symbol: slot.model.symbol
                                scanState: slot.model.scanState
                                bytes: slot.model.bytes
                                items: slot.model.items
                                failure: slot.model.failure
                                notFollowed: slot.model.notFollowed
                                cleaning: slot.model.cleaning
                                kept: slot.model.kept
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
            }

            Text {
                width: parent.width
                leftPadding: 4
                rightPadding: 4
                text: pane.appState.platformText("normalFootnote")
                font.pixelSize: Typography.caption
                color: StudioPalette.tertiary
                wrapMode: Text.WordWrap
            }
        }
    }
}
