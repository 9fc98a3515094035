// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls

// A menu whose entries show their shortcuts, and whose title in the menu bar lets go when it closes.
Menu {
    delegate: StudioMenuItem {}
    // Qt 6.4's Menu is as wide as its background whatever its entries need; it takes the widest entry's width.
    contentWidth: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry) widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

    // Qt 6.4's MenuBar, as a menu closes, keeps its title lit and itself in the state where a menu is
    // open when that title is under the pointer and enabled, as it is after a click opened the menu
    // and Escape closed it: the title then stays lit after the pointer leaves, and the next click on it
    // or its mnemonic opens nothing. A title disabled for that moment is let go.
    property MenuBarItem heldTitle: null
    onAboutToHide: {
        if (!(parent instanceof MenuBarItem) || !parent.enabled) return
        heldTitle = parent as MenuBarItem
        heldTitle.enabled = false
    }
    onClosed: {
        if (!heldTitle) return
        heldTitle.enabled = true
        heldTitle = null
    }
}
