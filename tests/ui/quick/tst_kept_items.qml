// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Vastrel
import VastrelTest

// Keeping with a way back: a keep in the review sheet can be undone for a few seconds, and the Kept
// Items window, from the menu or the sheet, lists every kept path with its size and forgets it. Each
// is checked against what the keep file holds.
ViewCase {
    name: "KeptItems"

    Component {
        id: mainComponent
        Main {}
    }

    // The paths the keep file lists, without its comment.
    function keptInFile() {
        return Fixture.keepFileText().split("\n").filter(line => line !== "" && !line.startsWith("#"))
    }

    function reviewOfPip(view, state) {
        const row = item(view, "row-pip")
        row.forceActiveFocus()  // its actions show on focus or hover
        mouseClick(item(row, "review"))
        const sheet = item(view, "reviewSheet")
        tryCompare(sheet, "opened", true)
        const list = item(sheet.contentItem, "reviewList")
        tryVerify(() => !state.review.busy && list.count === 3, 5000, "the list fills")
        waitForRendering(list)
        return sheet
    }

    function rowNamed(list, path) {
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row && row.path === path) return row
        }
        return null
    }

    function pipHome() {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, realClean: true, mode: "Advanced",
                                          files: { ".cache/pip/http-v2/a/big": 60000, ".cache/pip/wheels/w.whl": 20000,
                                                   ".cache/pip/selfcheck.json": 100 } })
        return scanned(state)
    }

    function test_aKeepInTheSheetCanBeUndone() {
        const state = pipHome()
        const view = showState(state)
        const sheet = reviewOfPip(view, state)
        sheet.keptNoticeTimeout = 60000  // long enough to reach Undo on a slow machine
        const list = item(sheet.contentItem, "reviewList")
        const home = Fixture.home()

        mouseClick(item(rowNamed(list, ".cache/pip/wheels"), "reviewKeep"))
        const notice = item(sheet.contentItem, "keptNotice")
        tryVerify(() => notice.visible, 5000, "the notice shows")
        compare(item(notice, "keptNoticeText").text, "Kept wheels")
        compare(keptInFile(), [home + "/.cache/pip/wheels"])
        tryCompare(list, "count", 2)
        const undo = item(notice, "keptUndo")
        verify(undo.Accessible.name.length > 0)
        mouseClick(undo)
        tryVerify(() => keptInFile().length === 0, 5000, "Undo forgets it in the keep file")
        verify(!notice.visible, "the notice goes with Undo")
        tryCompare(list, "count", 3)
        waitForRendering(list)
        verify(rowNamed(list, ".cache/pip/wheels"), "its row is back")

        // Without Undo, the notice leaves when its time is over and the item stays kept.
        sheet.keptNoticeTimeout = 200
        mouseClick(item(rowNamed(list, ".cache/pip/selfcheck.json"), "reviewKeep"))
        tryVerify(() => notice.visible, 5000, "the notice shows")
        compare(item(notice, "keptNoticeText").text, "Kept selfcheck.json")
        tryVerify(() => !notice.visible, 3000, "the notice leaves on its own")
        compare(keptInFile(), [home + "/.cache/pip/selfcheck.json"])

        // The kept item stays through a clean; everything else goes.
        keyClick(Qt.Key_Escape)
        tryCompare(sheet, "opened", false)
        tryVerify(() => !state.isScanning && !state.keeps.busy, 5000)
        state.cleanRun.cleanOnly("pip")
        tryVerify(() => state.toasts.toast && !state.cleanRun.isCleaning && !state.isScanning, 20000, "the clean reports")
        verify(Fixture.exists(".cache/pip/selfcheck.json"))
        verify(!Fixture.exists(".cache/pip/wheels"))
        verify(!Fixture.exists(".cache/pip/http-v2"))
    }

    function test_theKeptItemsWindowListsAndForgets() {
        const state = pipHome()
        const view = showState(state)
        const sheet = reviewOfPip(view, state)
        const list = item(sheet.contentItem, "reviewList")
        const home = Fixture.home()
        mouseClick(item(rowNamed(list, ".cache/pip/wheels"), "reviewKeep"))
        tryCompare(list, "count", 2)
        waitForRendering(list)
        mouseClick(item(rowNamed(list, ".cache/pip/selfcheck.json"), "reviewKeep"))
        tryCompare(list, "count", 1)
        tryVerify(() => !state.keeps.busy && keptInFile().length === 2, 5000)

        // From the review sheet, over it.
        mouseClick(item(sheet.footer, "reviewKeptItems"))
        const kept = item(view, "keptItemsSheet")
        tryCompare(kept, "opened", true)
        const keptList = item(kept.contentItem, "keptList")
        tryCompare(keptList, "count", 2)
        tryVerify(() => !state.keeps.items.measuring, 5000, "the sizes are measured")
        waitForRendering(keptList)
        const wheels = item(keptList, "keptRow-wheels")
        compare(item(wheels, "keptPath").text, "~/.cache/pip/wheels")
        verify(/^[0-9.,]+ (KB|MB)$/.test(item(wheels, "keptSize").text), item(wheels, "keptSize").text)
        const forget = item(wheels, "keptForget")
        compare(forget.Accessible.name, "Forget ~/.cache/pip/wheels")

        mouseClick(forget)
        tryVerify(() => keptInFile().length === 1, 5000, "the keep file forgets it")
        compare(keptInFile(), [home + "/.cache/pip/selfcheck.json"])
        tryCompare(keptList, "count", 1)
        verify(findChild(keptList, "keptRow-selfcheck.json"), "the other stays listed")
        tryCompare(list, "count", 2, 5000, "the forgotten item is back in the review")

        keyClick(Qt.Key_Escape)
        tryCompare(kept, "opened", false)
        verify(sheet.opened, "the review is still there under it")
        keyClick(Qt.Key_Escape)
        tryCompare(sheet, "opened", false)

        // What was forgotten goes with the next clean; what is still kept stays.
        tryVerify(() => !state.isScanning && !state.keeps.busy, 5000)
        state.cleanRun.cleanOnly("pip")
        tryVerify(() => state.toasts.toast && !state.cleanRun.isCleaning && !state.isScanning, 20000, "the clean reports")
        verify(!Fixture.exists(".cache/pip/wheels"))
        verify(Fixture.exists(".cache/pip/selfcheck.json"))
    }

    // From the Clean menu, with nothing kept yet; every control is reached with Tab.
    function test_fromTheMenu() {
        const state = pipHome()
        const window = createTemporaryObject(mainComponent, null, { appState: state })
        tryCompare(window, "visible", true)
        activate(window)
        const bar = window.menuBar
        let action = null
        for (let i = 0; i < bar.count && !action; ++i) {
            const menu = bar.menuAt(i)
            for (let j = 0; j < menu.count; ++j) {
                const entry = menu.itemAt(j)
                if (entry && entry.action && entry.action.objectName === "keptItemsAction") action = entry.action
            }
        }
        verify(action, "a menu entry")
        compare(action.text, "Kept Items…")
        action.trigger()
        const kept = item(item(window.contentItem, "content"), "keptItemsSheet")
        tryCompare(kept, "opened", true)
        verify(item(kept.contentItem, "keptEmpty").visible, "nothing kept yet")

        Fixture.writeFile(".cache/pip/keep-me", 4000)
        state.keeps.keep(Fixture.home() + "/.cache/pip/keep-me")
        const keptList = item(kept.contentItem, "keptList")
        tryCompare(keptList, "count", 1)
        tryVerify(() => !state.keeps.items.measuring, 5000)
        const reached = {}
        for (let i = 0; i < 6; ++i) {
            keyClick(Qt.Key_Tab)
            const focused = window.activeFocusItem
            if (focused && focused.objectName) {
                reached[focused.objectName] = true
                verify(focused.Accessible.name.length > 0, focused.objectName + " has a name")
            }
        }
        for (const name of ["keptForget", "keptClose"]) verify(reached[name], name + " is reachable with Tab")
    }
}
