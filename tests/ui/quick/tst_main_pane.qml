// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import VastrelTest

ViewCase {
    name: "MainPane"

    function test_paneForAccessAndMode_data() {
        return [
            { tag: "no access, Normal", sandboxed: true, mode: "Normal", pane: "accessPrompt", title: "One-click clean" },
            { tag: "no access, Advanced", sandboxed: true, mode: "Advanced", pane: "accessPrompt", title: "What to clean" },
            { tag: "access, Normal", sandboxed: false, mode: "Normal", pane: "normalPane", title: "One-click clean" },
            { tag: "access, Advanced", sandboxed: false, mode: "Advanced", pane: "advancedPane", title: "What to clean" },
        ]
    }
    function test_paneForAccessAndMode(data) {
        const view = showContent({ sandboxed: data.sandboxed, mode: data.mode }, true)
        compare(view.appState.system.hasAccess, !data.sandboxed)
        for (const name of ["accessPrompt", "normalPane", "advancedPane"]) {
            const pane = item(view, name)
            compare(pane.shown, name === data.pane, name)
            tryCompare(pane, "visible", name === data.pane, 5000, name)
        }
        compare(item(view, "title").text, data.title)
        // Nothing measured yet: no figure, and without access no scan to announce either.
        compare(item(view, "subtitle").text, data.sandboxed ? "" : "Scanning your computer…")
    }

    function test_switchingModeSwapsPaneAndTitle() {
        const view = showContent({ mode: "Normal" })
        mouseClick(item(view, "modeAdvanced"))
        compare(view.appState.mode, "Advanced")
        verify(item(view, "advancedPane").shown)
        verify(!item(view, "normalPane").shown)
        compare(item(view, "title").text, "What to clean")
        mouseClick(item(view, "modeNormal"))
        compare(view.appState.mode, "Normal")
        verify(item(view, "normalPane").shown)
        compare(item(view, "title").text, "One-click clean")
    }

    function test_subtitleFollowsTheScan() {
        const view = showContent({})
        const subtitle = item(view, "subtitle")
        compare(subtitle.text, view.appState.formatBytes(safeBytes) + " of junk found")
        Fixture.hold("scan")
        mouseClick(item(view, "rescan"))
        compare(subtitle.text, "Scanning your computer…")
        Fixture.release("scan")
        tryCompare(subtitle, "text", view.appState.formatBytes(safeBytes) + " of junk found")
    }

    // The first frames come before anything is measured: no "Zero KB" then, and no "Nothing to free"
    // while it is not known yet; once the first scan has measured, the figures stand.
    function test_firstScanTexts_data() {
        return [
            { tag: "something to free", categories: undefined, junk: safeBytes, free: safeBytes },
            { tag: "nothing to free", categories: [{ id: "logs", bytes: 0, flags: "D" }], junk: 0, free: 0 },
        ]
    }
    function test_firstScanTexts(data) {
        const options = data.categories ? { categories: data.categories } : {}
        const view = showContent(options, true)
        const state = view.appState
        const subtitle = item(view, "subtitle")
        const freeUp = item(view, "freeUp")
        for (const moment of ["before the scan", "during the scan"]) {
            compare(subtitle.text, "Scanning your computer…", moment)
            compare(freeUp.text, "Free Up", moment)
            compare(item(view, "pendingLine").opacity, 0, moment)
            verify(!freeUp.enabled, moment)
            if (moment === "during the scan") break
            Fixture.hold("scan")
            state.scanAll()
            verify(state.isScanning)
        }
        Fixture.release("scan")
        tryCompare(subtitle, "text", state.formatBytes(data.junk) + " of junk found")
        tryCompare(item(view, "pendingLine"), "opacity", 1)
        compare(freeUp.text, data.free > 0 ? "Free Up " + state.formatBytes(data.free) : "Nothing to free")
        compare(freeUp.enabled, data.free > 0)
    }

    function test_subtitleCountsWhatFreeUpFrees() {
        // An advanced-only category is counted once it is selected, in Advanced mode only.
        const categories = [
            { id: "logs", bytes: 120000000, flags: "D" },
            { id: "deep", bytes: 5000000000, flags: "A", group: "deep" },
        ]
        const view = showContent({ categories: categories, mode: "Normal" })
        const subtitle = item(view, "subtitle")
        compare(subtitle.text, view.appState.formatBytes(120000000) + " of junk found")
        mouseClick(item(view, "modeAdvanced"))
        compare(subtitle.text, view.appState.formatBytes(120000000) + " selected to free")
        view.appState.toggle("deep")
        compare(subtitle.text, view.appState.formatBytes(5120000000) + " selected to free")
    }

    function test_tappingTheCurrentModeStoresIt_data() {
        return [
            { tag: "Normal", mode: "Normal", other: "Advanced" },
            { tag: "Advanced", mode: "Advanced", other: "Normal" },
        ]
    }
    function test_tappingTheCurrentModeStoresIt(data) {
        const view = showContent({ mode: data.mode }, true)
        compare(view.appState.mode, data.mode)
        Fixture.store("mode", data.other)
        mouseClick(item(view, "mode" + data.mode))
        compare(view.appState.mode, data.mode)
        compare(Fixture.stored("mode"), data.mode)
    }

    function test_returnOnTheAccessPrompt_data() {
        return [
            { tag: "picker cancelled", picker: undefined, granted: false },
            { tag: "folder granted", picker: "/tmp", granted: true },
        ]
    }
    function test_returnOnTheAccessPrompt(data) {
        const options = { sandboxed: true }
        if (data.picker !== undefined) options.picker = data.picker
        const view = showContent(options, true)
        verify(item(view, "accessPrompt").shown)
        activate(Window.window)
        keyClick(Qt.Key_Return)
        compare(Fixture.count("picker"), 1)
        compare(view.appState.system.hasAccess, data.granted)
        tryCompare(item(view, "accessPrompt"), "shown", !data.granted)
        compare(item(view, "normalPane").shown, data.granted)
        if (data.granted)
            tryVerify(() => Fixture.count("measure") === 4, 5000, "access starts a scan")
    }

    function test_returnWithAccessAsksNothing() {
        const view = showContent({})
        activate(Window.window)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        compare(Fixture.count("picker"), 0)
    }

    function test_fullDiskAccessBanner_data() {
        return [
            { tag: "access on", fullDiskAccess: true },
            { tag: "access off", fullDiskAccess: false },
        ]
    }
    function test_fullDiskAccessBanner(data) {
        const view = showContent({ fullDiskAccess: data.fullDiskAccess }, true)
        const banner = item(view, "fullDiskAccessBanner")
        compare(banner.visible, !data.fullDiskAccess)
        if (data.fullDiskAccess) return
        Fixture.setFullDiskAccess(true)
        mouseClick(item(view, "recheckAccess"))
        verify(view.appState.system.fullDiskAccess)
        tryCompare(banner, "visible", false)
    }
}
