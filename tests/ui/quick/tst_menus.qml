// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Vastrel
import VastrelTest

ViewCase {
    name: "Menus"

    Component {
        id: mainComponent
        Main {}
    }

    function showMain() {
        const state = Fixture.makeState({ accessGate: true })
        const window = createTemporaryObject(mainComponent, null, { appState: state })
        tryCompare(window, "visible", true)
        activate(window)
        return window
    }

    // Every entry of the bar's menus and their submenus, with the menu that holds it.
    function entries(bar) {
        const found = []
        const visit = menu => {
            for (let i = 0; i < menu.count; ++i) {
                const entry = menu.itemAt(i)
                if (!entry || entry.text === undefined) continue // a separator
                found.push({ menu: menu, entry: entry })
                if (entry.subMenu) visit(entry.subMenu)
            }
        }
        for (let i = 0; i < bar.count; ++i) visit(bar.menuAt(i))
        return found
    }

    function entryOf(bar, actionName) {
        for (const found of entries(bar))
            if (found.entry.action && found.entry.action.objectName === actionName) return found
        fail("no menu entry for " + actionName)
    }

    function test_entriesShowTheirShortcutsOnTheRight_data() {
        return [
            { tag: "Show", action: "showAction", keys: "Ctrl+Shift+1" },
            // Whatever the platform theme binds to the standard Quit key: the offscreen platform binds
            // nothing to it, as qt6ct does.
            { tag: "Quit", action: "quitAction", keys: "Ctrl+Q" },
            { tag: "Rescan", action: "rescanAction", keys: "Ctrl+R" },
            { tag: "Free Up", action: "freeUpAction", keys: "Ctrl+Return" },
            { tag: "Select All", action: "selectAllAction", keys: "Ctrl+A" },
            { tag: "Select None", action: "selectNoneAction", keys: "Ctrl+D" },
            { tag: "Free RAM", action: "freeMemoryAction", keys: "Ctrl+M" },
            { tag: "Toggle Advanced Mode", action: "toggleModeAction", keys: "Ctrl+Shift+A" },
            { tag: "About", action: "aboutAction", keys: "" },
            { tag: "Full Disk Access", action: "fullDiskAccessAction", keys: "" },
        ]
    }
    function test_entriesShowTheirShortcutsOnTheRight(data) {
        const window = showMain()
        const found = entryOf(window.menuBar, data.action)
        found.menu.open()
        tryCompare(found.menu, "opened", true)
        const entry = found.entry
        const keys = findChild(entry.contentItem, "shortcutText")
        verify(keys, "a place for the shortcut")
        compare(keys.visible ? keys.text : "", data.keys)
        if (data.keys === "") return
        verify(!keys.truncated, "the shortcut is whole")
        // On the right, clear of the entry's text, inside the entry.
        const label = item(entry.contentItem, "entryText")
        const right = keys.mapToItem(entry, keys.width, 0).x
        verify(right <= entry.width - entry.rightPadding + 0.5, "inside the entry: " + right + " of " + entry.width)
        verify(right >= entry.width - entry.rightPadding - 0.5, "against the right edge: " + right)
        verify(keys.mapToItem(entry, 0, 0).x >= label.mapToItem(entry, label.implicitWidth, 0).x + entry.spacing,
               "clear of the text")
        found.menu.close()
    }

    // In Normal the selection entries do nothing, and look it: their text is dimmed beside an entry that works.
    function test_selectionEntriesAreDimmedInNormal() {
        const window = showMain()
        window.appState.mode = "Normal"
        const all = entryOf(window.menuBar, "selectAllAction")
        const about = entryOf(window.menuBar, "aboutAction")
        all.menu.open()
        tryCompare(all.menu, "opened", true)
        verify(!all.entry.enabled)
        const dimmed = item(all.entry.contentItem, "entryText").color
        verify(!Qt.colorEqual(dimmed, item(about.entry.contentItem, "entryText").color), "dimmed: " + dimmed)
        all.menu.close()
        window.appState.mode = "Advanced"
        tryVerify(() => all.entry.enabled)
        compare(item(all.entry.contentItem, "entryText").color, item(about.entry.contentItem, "entryText").color)
    }

    function test_everyEntryIsNamed() {
        const window = showMain()
        const all = entries(window.menuBar)
        const texts = all.map(found => found.entry.text)
        for (const text of ["&Quit", "Mode", "Advanced", "About Vastrel Studio"])
            verify(texts.includes(text), text + " among " + texts)
        for (const found of all) {
            const name = found.entry.Accessible.name
            verify(name !== "", "a name for " + found.entry.text)
            verify(name.indexOf("&") < 0, "no mnemonic marker in " + name)
            compare(name, found.entry.text.replace("&", ""))
        }
    }

    // Under the offscreen platform nothing hovers by default; a desktop pointer does.
    function hoverTitles(bar) {
        for (let i = 0; i < bar.count; ++i) bar.itemAt(i).hoverEnabled = true
    }
    function litTitles(bar) {
        const lit = []
        for (let i = 0; i < bar.count; ++i) if (bar.itemAt(i).highlighted) lit.push(bar.menuAt(i).title)
        return lit
    }

    function test_escapeLeavesNoTitleLit_data() {
        return [
            { tag: "opened by a click", title: 0, click: true },
            { tag: "opened by a click on another title", title: 1, click: true },
            { tag: "opened with Alt+F", title: 0, key: Qt.Key_F },
            { tag: "opened with Alt+C", title: 1, key: Qt.Key_C },
            { tag: "opened with Alt+H", title: 3, key: Qt.Key_H },
            { tag: "opened with F10", title: 0, key: Qt.Key_F10, plain: true },
        ]
    }
    function test_escapeLeavesNoTitleLit(data) {
        const window = showMain()
        const bar = window.menuBar
        hoverTitles(bar)
        const title = bar.itemAt(data.title)
        const menu = bar.menuAt(data.title)
        const open = () => {
            if (data.click) {
                mouseMove(title, title.width / 2, title.height / 2)
                mouseClick(title, title.width / 2, title.height / 2)
            } else {
                keyClick(data.key, data.plain ? Qt.NoModifier : Qt.AltModifier)
            }
            tryCompare(menu, "opened", true)
        }
        open()
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)
        compare(litTitles(bar), [], "right after Escape")
        mouseMove(window.contentItem, window.contentItem.width / 2, window.contentItem.height / 2)
        compare(litTitles(bar), [], "with the pointer away")
        // The bar is not left thinking a menu is open: the same title opens it again.
        open()
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)
        compare(litTitles(bar), [], "after opening it again")
    }

    // Moving along the bar while a menu is open still opens the menu under the pointer.
    function test_pointerMovesBetweenOpenMenus() {
        const window = showMain()
        const bar = window.menuBar
        hoverTitles(bar)
        const file = bar.itemAt(0)
        const clean = bar.itemAt(1)
        mouseMove(file, 5, 5)
        mouseClick(file, 5, 5)
        tryCompare(bar.menuAt(0), "opened", true)
        mouseMove(clean, 5, 5)
        tryCompare(bar.menuAt(1), "opened", true)
        verify(!bar.menuAt(0).visible, "the first menu closed")
        compare(litTitles(bar), ["&Clean"])
        keyClick(Qt.Key_Escape)
        tryCompare(bar.menuAt(1), "visible", false)
        mouseMove(window.contentItem, window.contentItem.width / 2, window.contentItem.height / 2)
        compare(litTitles(bar), [])
    }

    // Ctrl+Q quits wherever the focus is, even where the platform binds nothing to the standard key.
    function test_controlQQuits() {
        const window = showMain()
        const quit = signalSpy.createObject(window, { target: window.menuBar, signalName: "quitRequested" })
        keyClick(Qt.Key_Q, Qt.ControlModifier)
        compare(quit.count, 1)
    }

    // From F10 the arrow keys move along the bar, as from a menu opened with the pointer.
    function test_f10ThenArrowsMoveAlongTheBar() {
        const window = showMain()
        const bar = window.menuBar
        keyClick(Qt.Key_F10)
        tryCompare(bar.menuAt(0), "opened", true)
        keyClick(Qt.Key_Right)
        tryCompare(bar.menuAt(1), "opened", true)
        verify(!bar.menuAt(0).visible, "the first menu closed")
        keyClick(Qt.Key_Escape)
        tryCompare(bar.menuAt(1), "visible", false)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
