// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import VastrelTest

// The review sheet over the real catalogue on a fixture home: what a clean would remove, largest
// first; a kept item leaves the list and the figure; "Clean only this" on a category that needs care
// removes nothing until the sheet's own button.
ViewCase {
    name: "ReviewSheet"

    function sheetOf(view) {
        const sheet = item(view, "reviewSheet")
        tryCompare(sheet, "opened", true)
        return sheet
    }

    function shownPaths(list) {
        const paths = []
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row) paths.push(row.path)
        }
        return paths
    }

    function test_listsInOrderKeepsAndFilters() {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, realClean: true, mode: "Advanced",
                                          files: { ".cache/pip/http-v2/a/big": 60000, ".cache/pip/wheels/w.whl": 20000, ".cache/pip/selfcheck.json": 100 } })
        const view = showState(scanned(state))
        const row = item(view, "row-pip")
        row.forceActiveFocus()
        mouseClick(item(row, "review"))
        const sheet = sheetOf(view)
        compare(sheet.title, "pip")
        const filter = item(sheet.contentItem, "reviewFilter")
        verify(filter.activeFocus, "the filter has the focus when the sheet opens")
        verify(!item(sheet.footer, "reviewRemove").visible, "a review alone offers no clean")
        const list = item(sheet.contentItem, "reviewList")
        tryVerify(() => !state.review.busy && list.count === 3, 5000, "the list fills")
        compare(shownPaths(list), [".cache/pip/http-v2", ".cache/pip/wheels", ".cache/pip/selfcheck.json"])
        const first = list.itemAtIndex(0)
        verify(/^[0-9.,]+ (kB|KB|MB)$/.test(item(first, "reviewSize").text), item(first, "reviewSize").text)
        verify(item(first, "reviewModified").text.length > 0, "a date")
        compare(item(first, "reviewKeep").Accessible.name, "Keep .cache/pip/http-v2")

        // Keeping the wheels takes them off the list and, measured again, off the figure.
        const before = state.review.bytes
        mouseClick(item(list.itemAtIndex(1), "reviewKeep"))
        tryCompare(list, "count", 2)
        waitForRendering(list)
        compare(shownPaths(list), [".cache/pip/http-v2", ".cache/pip/selfcheck.json"])
        tryVerify(() => !state.isScanning && state.review.bytes > 0 && state.review.bytes <= before - 20000, 5000,
                  "the figure leaves the kept item out")

        mouseClick(filter)
        keyClick(Qt.Key_S)
        keyClick(Qt.Key_E)
        keyClick(Qt.Key_L)
        tryCompare(list, "count", 1)
        waitForRendering(list)
        compare(shownPaths(list), [".cache/pip/selfcheck.json"])

        // Every control is reachable with Tab and named.
        const reached = {}
        for (let i = 0; i < 12; ++i) {
            keyClick(Qt.Key_Tab)
            const focused = sheet.contentItem.Window.activeFocusItem
            if (focused && focused.objectName) {
                reached[focused.objectName] = true
                verify(focused.Accessible.name.length > 0, focused.objectName + " has a name")
            }
        }
        for (const name of ["reviewFilter", "reviewReveal", "reviewKeep", "reviewClose"])
            verify(reached[name], name + " is reachable with Tab")

        keyClick(Qt.Key_Escape)
        tryCompare(sheet, "opened", false)
        compare(state.review.model.filter, "", "the filter is gone with the sheet")

        // The kept item stays after the clean; the rest goes.
        state.cleanRun.cleanOnly("pip")
        tryVerify(() => state.toasts.toast && !state.cleanRun.isCleaning && !state.isScanning, 20000, "the clean reports")
        verify(Fixture.exists(".cache/pip/wheels/w.whl"))
        verify(!Fixture.exists(".cache/pip/http-v2"))
        verify(!Fixture.exists(".cache/pip/selfcheck.json"))
    }

    function test_cleanOnlyOnACautionRowOpensTheSheetFirst() {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, realClean: true, mode: "Advanced",
                                          files: { "Downloads/tool_1.0_amd64.deb": 50000, "Downloads/notes.txt": 50 } })
        const view = showState(scanned(state))
        const row = item(view, "row-installers")
        // Its row lies below the fold: the keyboard reaches it where a pointer would have to scroll.
        item(row, "cleanOnly").forceActiveFocus()
        keyClick(Qt.Key_Return)
        const sheet = sheetOf(view)
        const list = item(sheet.contentItem, "reviewList")
        tryVerify(() => !state.review.busy && list.count === 1, 5000, "the list fills")
        compare(shownPaths(list), ["Downloads/tool_1.0_amd64.deb"])
        verify(!state.cleanRun.isCleaning, "nothing is cleaned from the row")
        wait(200)
        verify(Fixture.exists("Downloads/tool_1.0_amd64.deb"))

        const remove = item(sheet.footer, "reviewRemove")
        verify(remove.visible)
        compare(remove.text, "Remove " + state.formatBytes(state.review.bytes))
        verify(state.review.bytes > 0)
        mouseClick(remove)
        tryCompare(sheet, "opened", false)
        tryVerify(() => state.toasts.toast && !state.cleanRun.isCleaning && !state.isScanning, 20000, "the clean reports")
        verify(!Fixture.exists("Downloads/tool_1.0_amd64.deb"))
        verify(Fixture.exists("Downloads/notes.txt"))
    }

    function test_aChipInNormalOpensItsReview() {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, realClean: true, mode: "Normal",
                                          files: { ".cache/pip/http-v2/a/big": 60000 } })
        const view = showState(scanned(state))
        mouseClick(item(view, "chip-pip"))
        const sheet = sheetOf(view)
        compare(state.review.category, "pip")
        verify(!item(sheet.footer, "reviewRemove").visible)
        const list = item(sheet.contentItem, "reviewList")
        tryVerify(() => !state.review.busy && list.count === 1, 5000, "the list fills")
        mouseClick(item(sheet.footer, "reviewClose"))
        tryCompare(sheet, "opened", false)
        verify(Fixture.exists(".cache/pip/http-v2/a/big"))
    }
}
