// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// Scrolls `flickable` so that the control Tab moved to lies in sight: the whole item around it whose
// name starts with `whole` (a chip, a row), else the control itself. Focus outside it is left alone.
Item {
    id: follower
    // A Flickable; untyped, as a ScrollView hands its own out only as an Item.
    required property var flickable
    property string whole: ""

    readonly property Item focusedItem: Window.activeFocusItem
    onFocusedItemChanged: reveal(focusedItem)

    function reveal(item) {
        const content = flickable.contentItem
        if (!item || !flickable.visible) return
        let target = null
        let inside = false
        for (let p = item; p; p = p.parent) {
            if (whole !== "" && p.objectName.startsWith(whole)) target = p
            if (p === content) {
                inside = true
                break
            }
        }
        if (!inside) return
        if (!target) target = item
        const area = target.mapToItem(content, 0, 0, target.width, target.height)
        const margin = 8
        const bottom = Math.max(0, flickable.contentHeight - flickable.height)
        if (area.y - margin < flickable.contentY)
            flickable.contentY = Math.max(0, area.y - margin)
        else if (area.y + area.height + margin > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(bottom, area.y + area.height + margin - flickable.height)
    }
}
