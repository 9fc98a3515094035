// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import VastrelTest

ViewCase {
    name: "Keyboard"

    // Tabs until `name` has the focus; fails after a full round of the focus chain.
    function tabTo(name) {
        const window = Window.window
        for (let i = 0; i < 30; ++i) {
            keyClick(Qt.Key_Tab)
            if (window.activeFocusItem && window.activeFocusItem.objectName === name)
                return window.activeFocusItem
        }
        fail(name + " is not reachable with Tab")
    }
    // The same for a control whose focus lies in a part of it (a spin box's text field).
    function tabInto(name) {
        const window = Window.window
        for (let i = 0; i < 30; ++i) {
            keyClick(Qt.Key_Tab)
            for (let p = window.activeFocusItem; p; p = p.parent)
                if (p.objectName === name) return p
        }
        fail(name + " is not reachable with Tab")
    }

    function test_reachableAndNamed_data() {
        return [
            { tag: "freeUp", name: "freeUp" },
            { tag: "rescan", name: "rescan" },
            { tag: "modeNormal", name: "modeNormal" },
            { tag: "modeAdvanced", name: "modeAdvanced" },
        ]
    }
    function test_reachableAndNamed(data) {
        showContent({})
        activate(Window.window)
        const focused = tabTo(data.name)
        verify(focused.Accessible.name !== "", "an accessible name")
    }

    function test_returnPressesTheFocusedControl_data() {
        return [
            { tag: "rescan", name: "rescan", gate: "scan", busy: "isScanning" },
            { tag: "freeUp", name: "freeUp", gate: "clean", busy: "cleanRun.isCleaning" },
        ]
    }
    function test_returnPressesTheFocusedControl(data) {
        const view = showContent({})
        activate(Window.window)
        tabTo(data.name)
        Fixture.hold(data.gate)
        keyClick(Qt.Key_Return)
        verify(data.busy.split(".").reduce((part, name) => part[name], view.appState), data.busy)
    }

    function test_returnOnAModeSegmentSelectsIt() {
        const view = showContent({ mode: "Normal" })
        activate(Window.window)
        tabTo("modeAdvanced")
        keyClick(Qt.Key_Return)
        compare(view.appState.mode, "Advanced")
    }

    // The row that holds `item` (the row itself or one of its controls), or null.
    function rowOf(item) {
        for (let p = item; p; p = p.parent)
            if (p.objectName.startsWith("row-")) return p
        return null
    }

    function test_tabKeepsTheFocusedRowInSight() {
        // Twice as many rows as the list shows at once.
        const categories = []
        for (let i = 0; i < 16; ++i)
            categories.push({ id: "cat" + i, bytes: 1000000 * (i + 1), flags: "D", group: "devTools" })
        const view = showContent({ categories: categories, mode: "Advanced" })
        activate(Window.window)
        const list = item(view, "categoryList")
        const last = item(view, "row-cat15")
        verify(last.mapToItem(list, 0, 0).y > list.height, "the last row starts out of sight")
        tabTo("row-cat0")
        let row = rowOf(Window.window.activeFocusItem)
        for (let i = 0; i < 100 && row !== last; ++i) {
            keyClick(Qt.Key_Tab)
            const focused = Window.window.activeFocusItem
            row = rowOf(focused)
            if (!row) break
            const top = row.mapToItem(list, 0, 0).y
            verify(top >= 0 && top + row.height <= list.height,
                   row.objectName + " (" + focused.objectName + ") lies at " + top + " in a list " + list.height + " high")
        }
        compare(row, last, "Tab reaches the last row")
    }

    // The project and installer rows each have their own age rule and number of days, reached with
    // Tab, turned with Space and counted up with the arrow keys; the other rows have none.
    function test_eachAgedRowHasItsOwnRule() {
        const categories = [
            { id: "buildfolders", bytes: 2000000, flags: "CA", group: "devTools" },
            { id: "installers", bytes: 1000000, flags: "CA" },
            { id: "npm", bytes: 3000000, flags: "D", group: "devTools" },
        ]
        const view = showContent({ categories: categories, mode: "Advanced" })
        const state = view.appState
        activate(Window.window)
        verify(!findChild(item(view, "row-npm"), "untouchedOnly").visible)
        compare(state.keeps.ageRules.buildfolders.on, false)
        let setting = tabTo("untouchedOnly")
        compare(rowOf(setting).objectName, "row-buildfolders")
        compare(setting.Accessible.name, "Only when untouched for 30 days")
        keyClick(Qt.Key_Space)
        compare(state.keeps.ageRules.buildfolders.on, true)
        compare(Fixture.stored("ageRules/buildfolders/on"), true)
        compare(state.keeps.ageRules.installers.on, false, "the installers keep their own rule")
        verify(!findChild(item(view, "row-installers"), "untouchedOnly").checked)

        const days = tabInto("untouchedDays")
        compare(rowOf(days).objectName, "row-buildfolders")
        verify(days.Accessible.name.indexOf("Name of buildfolders") >= 0, days.Accessible.name)
        keyClick(Qt.Key_Up)
        compare(state.keeps.ageRules.buildfolders.days, 31)
        compare(Fixture.stored("ageRules/buildfolders/days"), 31)
        compare(setting.Accessible.name, "Only when untouched for 31 days")
        compare(state.keeps.ageRules.installers.days, 30)
        compare(findChild(item(view, "row-installers"), "untouchedOnly").text, "Only when untouched for 30 days")

        setting = tabTo("untouchedOnly")
        compare(rowOf(setting).objectName, "row-installers")
        keyClick(Qt.Key_Space)
        compare(state.keeps.ageRules.installers.on, true)
        compare(state.keeps.ageRules.buildfolders.days, 31)
    }

    // In Normal a chip is reached with Tab, shows it, and opens its category's review with Return.
    function test_chipOpensItsReviewFromTheKeyboard() {
        const view = showContent({ mode: "Normal" })
        const state = view.appState
        activate(Window.window)
        const chip = tabTo("chip-npm")
        verify(findChild(chip, "chipFocus").visible, "a focus mark")
        verify(chip.Accessible.name !== "", "an accessible name")
        keyClick(Qt.Key_Return)
        compare(state.review.category, "npm")
    }

    // Where Tab lands shows: a ring on the mode picker's segment, on a row's switch and on the age check box.
    function test_focusIsMarked_data() {
        return [
            { tag: "mode segment", control: "modeAdvanced", mark: "focusRing" },
            { tag: "row switch", control: "switch", mark: "switchFocus" },
            { tag: "age check box", control: "untouchedOnly", mark: "focusRing",
              categories: [{ id: "buildfolders", bytes: 2000000, flags: "CA", group: "devTools" }] },
        ]
    }
    function test_focusIsMarked(data) {
        const options = { mode: "Advanced" }
        if (data.categories) options.categories = data.categories
        const view = showContent(options)
        activate(Window.window)
        const focused = tabTo(data.control)
        const mark = findChild(focused, data.mark)
        verify(mark, "a focus mark")
        verify(mark.visible, "the mark shows")
        keyClick(Qt.Key_Tab)
        verify(!mark.visible, "the mark goes with the focus")
    }
}
