// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vastrel

// A menu entry as desktop menus draw it: its text on the left, its action's shortcut on the right.
MenuItem {
    id: menuEntry
    // Empty where the action has no shortcut, or the platform gives its standard key none.
    readonly property string shortcutText: action ? ShortcutText.of(action.shortcut) : ""

    // Screen readers get the words, without the mnemonic's marker ("&&" is a real ampersand).
    Accessible.name: text.replace(/&(.)/g, "$1")

    contentItem: MenuEntryContent {
        entry: menuEntry
        shortcutText: menuEntry.shortcutText
    }
}
