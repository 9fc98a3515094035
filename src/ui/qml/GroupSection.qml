// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vastrel

// One group of the Advanced list: its title (shown even when it lists nothing) and its rows, which
// come in one after another when the pane appears.
Column {
    id: section
    required property AppState appState
    required property string group
    required property string groupSymbol
    required property int groupIndex
    property real clock: 0  // seconds since the pane appeared
    // Rows are built only while the pane is on screen; a hidden list would still be laid out.
    property bool live: true

    spacing: 10

    Row {
        objectName: "group-" + section.group
        leftPadding: 4
        spacing: 6
        Accessible.role: Accessible.Heading
        Accessible.name: title.text
        Text {
            id: title
            // The group names are the catalogue's; lupdate gets them from a file generated from it.
            text: qsTranslate("Catalogue", section.group)
            font.pixelSize: Typography.footnote
            font.weight: Font.DemiBold
            color: StudioPalette.secondary
        }
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: section.groupSymbol
            size: Typography.footnote
            color: StudioPalette.secondary
        }
    }

    Column {
        width: parent.width
        spacing: 8
        Repeater {
            model: section.appState.categoryModel
            // Only this group's listed rows are built; the others stay empty placeholders.
            // Qt 6.4's Loader refuses a component bound to its file (ComponentBehavior: Bound), so this
            // delegate reaches the pane's ids as plain lookups, which the linter cannot follow.
            // qmllint disable unqualified
            Loader {
                id: slot
                required property var model
                required property int position
                required property string group
                required property bool listed
                width: parent.width
                active: section.live && group === section.group && listed
                visible: active
                readonly property real entrance: Motion.spring(section.clock - (4 * section.groupIndex + position) * 0.035, 0.5, 0.8)
                opacity: entrance
                transform: Translate { x: 24 * (1 - slot.entrance) }
                sourceComponent: CategoryRow {
                    appState: section.appState
                    categoryId: slot.model.categoryId
                    name: slot.model.name
                    detail: slot.model.detail
                    symbol: slot.model.symbol
                    caution: slot.model.caution
                    advancedOnly: slot.model.advancedOnly
                    needsAdmin: slot.model.needsAdmin
                    aged: slot.model.aged
                    scanState: slot.model.scanState
                    bytes: slot.model.bytes
                    items: slot.model.items
                    failure: slot.model.failure
                    notFollowed: slot.model.notFollowed
                    selected: slot.model.selected
                    cleaning: slot.model.cleaning
                    kept: slot.model.kept
                    inUseItems: slot.model.inUseItems
                }
            }
            // qmllint enable unqualified
        }
    }
}
