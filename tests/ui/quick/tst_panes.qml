// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import VastrelTest

ViewCase {
    name: "Panes"

    // One category per case, next to a plain one so the scan has something else to finish.
    function rowCase(record, mode) {
        const view = showContent({ mode: mode || "Advanced", categories: [
            record, { id: "derived", bytes: 2000000, items: 3, flags: "D", group: "xcode" }] })
        return { view: view, state: view.appState, row: item(view, "row-" + record.id) }
    }

    function shown(parent, name) {
        const found = item(parent, name)
        return found.visible && found.opacity > 0
    }

    function test_sizeLabel_data() {
        return [
            { tag: "measured empty", record: { id: "logs", bytes: 0, items: 0, flags: "D" },
              size: "Clean", mark: true, items: "", dimmed: true },
            { tag: "one item", record: { id: "logs", bytes: 5000000, items: 1, flags: "D" },
              size: "5 MB", mark: false, items: "1 item", dimmed: false },
            { tag: "no items but bytes", record: { id: "logs", bytes: 5000000, items: 0, flags: "D" },
              size: "5 MB", mark: false, items: "0 items", dimmed: false },
            { tag: "many items", record: { id: "logs", bytes: 5000000, items: 40, flags: "D" },
              size: "5 MB", mark: false, items: "40 items", dimmed: false },
        ]
    }
    function test_sizeLabel(data) {
        const c = rowCase(data.record)
        const row = c.row
        tryCompare(row, "opacity", data.dimmed ? 0.6 : 1)
        compare(item(row, "size").text, data.size)
        compare(item(row, "cleanMark").visible, data.mark)
        compare(shown(row, "items"), data.items !== "")
        if (data.items) compare(item(row, "items").text, data.items)
        verify(!shown(row, "skeleton") && !item(row, "warning").visible)
        // Nothing to clean: "Clean only this" is off, and the icon loses its gradient even when selected.
        compare(item(row, "cleanOnly").enabled, !data.dimmed)
        compare(item(row, "rowSymbol").gradient, !data.dimmed)
        compare(row.Accessible.name, "Name of logs, " + data.size + ", selected")
    }

    // A location behind a link measured nothing, which the row must not call clean.
    function test_linkNotFollowedIsNotClean() {
        const c = rowCase({ id: "logs", bytes: 0, items: 0, flags: "D", linkedTo: "/mnt/disk/cache" })
        tryVerify(() => shown(c.row, "done"))
        compare(item(c.row, "size").text, "Link not followed")
        verify(!item(c.row, "cleanMark").visible)
        verify(item(c.row, "incompleteMark").visible)
        compare(c.row.Accessible.name.indexOf("/home/user/.cache is a link to /mnt/disk/cache; not followed") >= 0, true,
                c.row.Accessible.name)
    }

    function test_notYetMeasuredShowsTheSkeleton() {
        Fixture.hold("scan")
        const view = showContent({ mode: "Advanced" }, true)
        const row = item(view, "row-derived")
        view.appState.startup()
        verify(shown(row, "skeleton"))
        verify(!shown(row, "done") && !item(row, "warning").visible)
        verify(!item(row, "cleanOnly").enabled)
        Fixture.release("scan")
        tryVerify(() => shown(row, "done"))
        tryVerify(() => !shown(row, "skeleton"))
    }

    function test_failedScanShowsOnlyTheWarning() {
        const row = rowCase({ id: "logs", bytes: 0, items: 0, flags: "D", failure: "Too many open files" }).row
        verify(item(row, "warning").visible)
        verify(!shown(row, "done") && !shown(row, "skeleton"))
        verify(!item(row, "cleanOnly").enabled)
        verify(row.Accessible.name.indexOf("Too many open files") >= 0, row.Accessible.name)
    }

    function test_badges_data() {
        return [
            { tag: "none", flags: "D", badges: [] },
            { tag: "caution", flags: "C", badges: ["CAUTION"] },
            { tag: "advanced", flags: "A", badges: ["ADVANCED"] },
            { tag: "password wins over advanced", flags: "AP", badges: ["PASSWORD"] },
            { tag: "caution first", flags: "CAP", badges: ["CAUTION", "PASSWORD"] },
        ]
    }
    function test_badges(data) {
        const row = rowCase({ id: "logs", bytes: 1000, items: 1, flags: data.flags }).row
        const badges = item(row, "badges")
        const shownTexts = []
        for (let i = 0; i < badges.children.length; ++i)
            if (badges.children[i].visible) shownTexts.push(badges.children[i].text)
        compare(shownTexts, data.badges)
    }

    function test_tapWhileCleaningChangesNothing() {
        const c = rowCase({ id: "logs", bytes: 5000000, items: 2, flags: "D" })
        const row = c.row, state = c.state
        const toggle = item(row, "switch")
        Fixture.hold("clean")
        state.cleanRun.cleanOnly("derived")
        verify(state.cleanRun.isCleaning)
        const before = state.figures.visibleSelectedCount
        mouseClick(row, 80, row.height / 2)
        compare(state.figures.visibleSelectedCount, before, "a tap during a clean selects nothing")
        verify(!toggle.enabled)
        Fixture.release("clean")
        tryVerify(() => !state.cleanRun.isCleaning && !state.isScanning)
        verify(toggle.enabled)
        mouseClick(row, 80, row.height / 2)
        compare(state.figures.visibleSelectedCount, before - 1, "after the clean a tap deselects")
        verify(!toggle.checked)
        mouseClick(toggle)
        compare(state.figures.visibleSelectedCount, before, "the switch selects again")
        verify(toggle.checked)
    }

    function test_selectAllCountsOnlyListedCategories() {
        // "runtimes" is a simulator category, not listed without the simulator tool.
        const view = showContent({ mode: "Advanced", categories: [
            { id: "derived", bytes: 2000000, items: 3, flags: "D", group: "xcode" },
            { id: "runtimes", bytes: 7000000, items: 1, flags: "C", group: "xcode" },
            { id: "logs", bytes: 1000, items: 1, flags: "", group: "system" }] })
        const state = view.appState
        const count = item(view, "selectionCount")
        mouseClick(item(view, "selectNone"))
        compare(count.text, "0 of 2 selected")
        mouseClick(item(view, "selectAll"))
        compare(count.text, "2 of 2 selected")
        compare(state.figures.selectedBytes, 2000000 + 1000 + 7000000, "the hidden category is selected too")
    }

    // A group with a category has its title, even when that category is not listed now (a tool that is
    // not installed); a group with none on this system has no title at all.
    function test_onlyGroupsWithCategoriesHaveTitles() {
        const view = showContent({ mode: "Advanced", categories: [
            { id: "derived", bytes: 2000000, items: 3, flags: "D", group: "xcode" },
            { id: "runtimes", bytes: 7000000, items: 1, flags: "C", group: "xcode" },
            { id: "deep", bytes: 1000, items: 1, flags: "A", group: "deep" }] })
        for (const title of ["Xcode", "Deep Clean"]) verify(findChild(view, "group-" + title), "a title for " + title)
        for (const title of ["Developer Tools", "System"]) verify(!findChild(view, "group-" + title), "no title for " + title)
    }

    function test_actionsAppearOnHoverAndFocus() {
        const row = rowCase({ id: "logs", bytes: 5000000, items: 2, flags: "D" }).row
        const actions = item(row, "actions")
        mouseMove(row, -20, -20)
        tryCompare(actions, "opacity", 0)
        mouseMove(row, row.width / 2, row.height / 2)
        tryCompare(actions, "opacity", 1)
        mouseMove(row, -40, row.height + 40)
        tryCompare(actions, "opacity", 0)
        row.forceActiveFocus()
        tryCompare(actions, "opacity", 1)
    }

    function test_rowActions() {
        const c = rowCase({ id: "logs", bytes: 5000000, items: 2, flags: "D" })
        const row = c.row
        row.forceActiveFocus()
        // A category without folders has nothing to show in the file manager.
        mouseClick(item(row, "reveal"))
        compare(Fixture.count("reveal"), 0)
        mouseClick(item(row, "cleanOnly"))
        tryVerify(() => !c.state.cleanRun.isCleaning && !c.state.isScanning)
        compare(Fixture.count("clean"), 1, "only this category is cleaned")
    }

    function test_keyboardTogglesARow() {
        const c = rowCase({ id: "logs", bytes: 5000000, items: 2, flags: "D" })
        const before = c.state.figures.visibleSelectedCount
        c.row.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(c.state.figures.visibleSelectedCount, before - 1)
        verify(c.row.Accessible.name.endsWith(", not selected"), c.row.Accessible.name)
    }

    function test_chipsAreExactlyTheSafeOnes() {
        const view = showContent({ mode: "Normal", categories: [
            { id: "derived", bytes: 2000000, items: 3, flags: "D", group: "xcode" },
            { id: "archives", bytes: 3000000, items: 1, flags: "DC", group: "xcode" },
            { id: "swiftpm", bytes: 4000000, items: 1, flags: "DA", group: "xcode" },
            { id: "npm", bytes: 0, items: 0, flags: "D", group: "devTools" },
            { id: "logs", bytes: 5000, items: 1, flags: "", group: "system" }] })
        verify(findChild(view, "chip-derived"))
        verify(findChild(view, "chip-npm"))
        for (const id of ["archives", "swiftpm", "logs"]) verify(!findChild(view, "chip-" + id), id)
        compare(item(view, "headline").text, view.appState.formatBytes(2000000) + " can go right now")
    }

    function test_headline_data() {
        return [
            { tag: "scanning", hold: true, bytes: 1000000, text: "Looking around…" },
            { tag: "something to free", hold: false, bytes: 1000000, text: "1 MB can go right now" },
            { tag: "nothing", hold: false, bytes: 0, text: "Your computer is already clean" },
        ]
    }
    function test_headline(data) {
        if (data.hold) Fixture.hold("scan")
        const view = showContent({ mode: "Normal", categories: [
            { id: "derived", bytes: data.bytes, items: 1, flags: "D", group: "xcode" }] }, true)
        view.appState.startup()
        if (!data.hold) tryVerify(() => !view.appState.isScanning)
        tryCompare(item(view, "headline"), "text", data.text)
    }
}
