// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Vastrel
import VastrelTest

// Free Up over the real catalogue on a fixture home, cleaning for real: a selection with a category
// that needs care asks first and removes nothing until confirmed; a safe one cleans at once; the
// review sheet removes only the rows it shows checked.
ViewCase {
    name: "FreeUpCare"

    Component {
        id: mainComponent
        Main {}
    }

    // The main window over a fixture home holding an installer, a note and a pip cache, scanned, with
    // only `selected` chosen in Advanced mode.
    function showMain(mode, selected) {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, realClean: true, mode: mode,
                                          files: { "Downloads/tool_1.0_amd64.deb": 50000, "Downloads/notes.txt": 50, ".cache/pip/http-v2/a/big": 20000 } })
        const window = createTemporaryObject(mainComponent, null, { appState: state })
        tryCompare(window, "visible", true)
        activate(window)
        tryVerify(() => !state.isScanning && state.figures.visibleBytes > 0, 5000, "showing the window scans")
        if (mode === "Advanced") {
            state.selectAll(false)
            for (const id of selected) state.toggle(id)
        }
        return window
    }

    function menuAction(bar, name) {
        for (let i = 0; i < bar.count; ++i) {
            const menu = bar.menuAt(i)
            for (let j = 0; j < menu.count; ++j) {
                const entry = menu.itemAt(j)
                if (entry && entry.action && entry.action.objectName === name) return entry.action
            }
        }
        fail("no menu entry for " + name)
    }

    function freeUp(window, how) {
        if (how === "button") mouseClick(findChild(window.contentItem, "freeUp"))
        else if (how === "keys") keySequence("Ctrl+Return")
        else menuAction(window.menuBar, "freeUpAction").trigger()
    }

    function cleaned(state) {
        tryVerify(() => state.toasts.toast && !state.cleanRun.isCleaning && !state.isScanning, 20000,
                  "the clean reports")
    }

    function test_careAsksFirst_data() {
        return [ { tag: "button", how: "button" }, { tag: "Ctrl+Return", how: "keys" }, { tag: "menu", how: "menu" } ]
    }
    function test_careAsksFirst(data) {
        const window = showMain("Advanced", ["installers", "pip"])
        const state = window.appState
        const sheet = findChild(window, "confirmFreeUpSheet")
        freeUp(window, data.how)
        tryCompare(sheet, "opened", true)
        // Only the category that needs care is named, with its figure.
        verify(findChild(sheet.contentItem, "confirmRow-installers"))
        verify(!findChild(sheet.contentItem, "confirmRow-pip"), "a safe category is not asked about")
        compare(findChild(findChild(sheet.contentItem, "confirmRow-installers"), "confirmSize").text,
                state.formatBytes(state.cleanRun.awaiting[0].bytes))
        verify(state.cleanRun.awaiting[0].bytes >= 50000)
        wait(300)
        verify(!state.cleanRun.isCleaning)
        verify(Fixture.exists("Downloads/tool_1.0_amd64.deb"), "nothing goes while the question stands")
        verify(Fixture.exists(".cache/pip/http-v2/a/big"), "not even the safe part of the selection")

        // Turned down, nothing goes.
        keyClick(Qt.Key_Escape)
        tryCompare(sheet, "opened", false)
        compare(state.cleanRun.awaiting.length, 0)
        wait(300)
        verify(Fixture.exists("Downloads/tool_1.0_amd64.deb"))
        verify(Fixture.exists(".cache/pip/http-v2/a/big"))

        // Confirmed, the whole selection goes.
        freeUp(window, data.how)
        tryCompare(sheet, "opened", true)
        mouseClick(findChild(sheet.footer, "confirmFreeUp"))
        tryCompare(sheet, "opened", false)
        cleaned(state)
        verify(!Fixture.exists("Downloads/tool_1.0_amd64.deb"))
        verify(!Fixture.exists(".cache/pip/http-v2/a/big"))
        verify(Fixture.exists("Downloads/notes.txt"), "what no category takes stays")
    }

    function test_theQuestionLeadsIntoTheReview() {
        const window = showMain("Advanced", ["installers"])
        const state = window.appState
        const sheet = findChild(window, "confirmFreeUpSheet")
        freeUp(window, "keys")
        tryCompare(sheet, "opened", true)
        verify(findChild(sheet.footer, "confirmCancel").activeFocus, "the safe answer has the focus")

        // Every control is reachable with Tab and named.
        const reached = {}
        for (let i = 0; i < 4; ++i) {
            const focused = window.activeFocusItem
            if (focused && focused.objectName) {
                reached[focused.objectName] = true
                verify(focused.Accessible.name.length > 0, focused.objectName + " has a name")
            }
            keyClick(Qt.Key_Tab)
        }
        for (const name of ["confirmReview", "confirmFreeUp", "confirmCancel"])
            verify(reached[name], name + " is reachable with Tab")

        const review = findChild(window, "reviewSheet")
        const open = findChild(sheet.contentItem, "confirmReview")
        compare(open.Accessible.name, "Review items, Installers in Downloads")
        open.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryCompare(review, "opened", true)
        compare(state.review.category, "installers")
        verify(review.z > sheet.z, "the review lies over the question")
        verify(!findChild(review.footer, "reviewRemove").visible, "the question's own button removes")
        keyClick(Qt.Key_Escape)
        tryCompare(review, "opened", false)
        verify(sheet.opened, "the question is still there")
        compare(state.cleanRun.awaiting.length, 1)
        verify(Fixture.exists("Downloads/tool_1.0_amd64.deb"))
    }

    function test_safeCleansAtOnce_data() {
        return [
            { tag: "Normal", mode: "Normal", selected: [] },
            { tag: "Advanced, safe only", mode: "Advanced", selected: ["pip"] },
        ]
    }
    function test_safeCleansAtOnce(data) {
        const window = showMain(data.mode, data.selected)
        const state = window.appState
        freeUp(window, "button")
        verify(!findChild(window, "confirmFreeUpSheet").opened, "no question")
        cleaned(state)
        verify(!Fixture.exists(".cache/pip/http-v2/a/big"))
        verify(Fixture.exists("Downloads/tool_1.0_amd64.deb"), "what needs care is not in the set")
    }

    // The review sheet opened to clean, filtered to two of three rows, one of them unchecked: only the
    // other goes. A finder's items and a folder's contents are chosen alike.
    function test_filteredReviewRemovesOnlyShownCheckedRows_data() {
        return [
            { tag: "installers", id: "installers", filter: "deb",
              files: ["Downloads/a_1.deb", "Downloads/b_2.deb", "Downloads/c.AppImage"],
              uncheck: "Downloads/b_2.deb", gone: ["Downloads/a_1.deb"],
              stay: ["Downloads/b_2.deb", "Downloads/c.AppImage"] },
            { tag: "pip", id: "pip", filter: "s",
              files: [".cache/pip/http-v2/a/big", ".cache/pip/wheels/w.whl", ".cache/pip/selfcheck.json"],
              uncheck: ".cache/pip/wheels", gone: [".cache/pip/selfcheck.json"],
              stay: [".cache/pip/http-v2/a/big", ".cache/pip/wheels/w.whl"] },
        ]
    }
    function test_filteredReviewRemovesOnlyShownCheckedRows(data) {
        const files = {}
        for (const [i, file] of data.files.entries()) files[file] = 10000 * (i + 1)
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, realClean: true, mode: "Advanced",
                                          files: files })
        const view = showState(scanned(state))
        state.review.open(data.id, true)
        const sheet = item(view, "reviewSheet")
        tryCompare(sheet, "opened", true)
        const list = item(sheet.contentItem, "reviewList")
        tryVerify(() => !state.review.busy && list.count === 3, 5000, "the list fills")
        const remove = item(sheet.footer, "reviewRemove")
        compare(remove.text, "Remove " + state.formatBytes(state.review.bytes))

        keyClick(Qt.Key_End)  // the filter has the focus
        for (const c of data.filter) keyClick(c)
        tryCompare(list, "count", 2)
        waitForRendering(list)
        compare(remove.text, "Remove 2 items, " + state.formatBytes(state.review.model.chosenBytes))
        let unchecked = null
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            const check = item(row, "reviewCheck")
            verify(check.checked, "checked at first")
            compare(check.Accessible.name, "Remove " + row.path)
            if (row.path === data.uncheck) unchecked = check
        }
        verify(unchecked, data.uncheck + " is shown")
        // The check boxes are reachable with Tab, as every control of the sheet.
        const reached = {}
        for (let i = 0; i < 12; ++i) {
            keyClick(Qt.Key_Tab)
            const focused = sheet.contentItem.Window.activeFocusItem
            if (focused && focused.objectName) reached[focused.objectName] = true
        }
        for (const name of ["reviewFilter", "reviewCheck", "reviewKeep", "reviewRemove", "reviewClose"])
            verify(reached[name], name + " is reachable with Tab")
        mouseClick(unchecked)
        verify(!unchecked.checked)
        compare(state.review.model.chosenCount, 1)
        compare(remove.text, "Remove 1 item, " + state.formatBytes(state.review.model.chosenBytes))
        mouseClick(remove)
        tryCompare(sheet, "opened", false)
        cleaned(state)
        for (const file of data.gone) verify(!Fixture.exists(file), file + " goes")
        for (const file of data.stay) verify(Fixture.exists(file), file + " stays")
    }

    function test_nothingCheckedRemovesNothing() {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, realClean: true, mode: "Advanced",
                                          files: { "Downloads/a_1.deb": 10000 } })
        const view = showState(scanned(state))
        state.review.open("installers", true)
        const sheet = item(view, "reviewSheet")
        tryCompare(sheet, "opened", true)
        const list = item(sheet.contentItem, "reviewList")
        tryVerify(() => !state.review.busy && list.count === 1, 5000, "the list fills")
        waitForRendering(list)
        mouseClick(item(list.itemAtIndex(0), "reviewCheck"))
        const remove = item(sheet.footer, "reviewRemove")
        compare(remove.text, "Remove 0 items, " + state.formatBytes(0))
        verify(!remove.enabled)
    }
}
