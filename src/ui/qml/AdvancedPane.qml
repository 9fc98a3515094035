// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vastrel

// Every listed category, by group, to pick from; a bar above counts and sets the selection.
Item {
    id: pane
    required property AppState appState
    property bool shown: true
    // Seconds since the pane came on screen; the rows' staggered entrance plays from it.
    property real clock: 0

    readonly property var allGroups: [
        { name: "Xcode", symbol: "hammer.fill" },
        { name: "Developer Tools", symbol: "terminal.fill" },
        { name: "System", symbol: "macwindow" },
        { name: "Deep Clean", symbol: "shield.lefthalf.filled" }
    ]
    // A group with no category on this system is not shown at all.
    readonly property var groups: {
        const shown = []
        for (const group of allGroups)
            if (appState.groups.indexOf(group.name) >= 0) shown.push(group)
        return shown
    }

    // Tab moves through the rows; the list scrolls so that the focused row stays in sight.
    readonly property Item focusedItem: Window.activeFocusItem
    onFocusedItemChanged: reveal(focusedItem)
    function reveal(item) {
        const flick = scroll.contentItem
        if (!item || !visible || !flick) return
        // The whole row, also when one of its controls has the focus.
        let target = null
        for (let p = item; p; p = p.parent) {
            if (p.objectName.startsWith("row-")) target = p
            if (p === flick.contentItem) break
            if (!p.parent) return  // not in the list
        }
        if (!target) target = item
        const area = target.mapToItem(flick.contentItem, 0, 0, target.width, target.height)
        const margin = 8
        if (area.y - margin < flick.contentY)
            flick.contentY = Math.max(0, area.y - margin)
        else if (area.y + area.height + margin > flick.contentY + flick.height)
            flick.contentY = Math.min(Math.max(0, flick.contentHeight - flick.height), area.y + area.height + margin - flick.height)
    }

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

    Item {
        id: bar
        objectName: "selectionBar"
        x: 32
        width: parent.width - 64
        height: barRow.implicitHeight + 12
        Row {
            id: barRow
            width: parent.width
            spacing: 4
            FadeText {
                objectName: "selectionCount"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("%1 of %2 selected").arg(pane.appState.formatCount(pane.appState.figures.visibleSelectedCount))
                    .arg(pane.appState.formatCount(pane.appState.figures.visibleCount))
                font.pixelSize: Typography.footnote
                color: StudioPalette.secondary
            }
            Item {
                width: barRow.width - x - selectAll.width - dot.width - selectNone.width - 3 * barRow.spacing
                height: 1
            }
            LinkButton {
                id: selectAll
                objectName: "selectAll"
                text: qsTr("Select all")
                onClicked: pane.appState.selectAll(true)
            }
            Text {
                id: dot
                anchors.verticalCenter: parent.verticalCenter
                text: "·"
                font.pixelSize: Typography.footnote
                color: StudioPalette.tertiary
            }
            LinkButton {
                id: selectNone
                objectName: "selectNone"
                text: qsTr("None")
                onClicked: pane.appState.selectAll(false)
            }
        }
    }

    ScrollView {
        id: scroll
        objectName: "categoryList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        Column {
            x: 28
            width: scroll.availableWidth - 56
            spacing: 26
            bottomPadding: 32
            Repeater {
                model: pane.groups
                GroupSection {
                    required property var modelData
                    required property int index
                    width: parent.width
                    appState: pane.appState
                    group: modelData.name
                    groupSymbol: modelData.symbol
                    groupIndex: index
                    clock: pane.clock
                    live: pane.visible
                }
            }
        }
    }
}
