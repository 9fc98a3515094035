// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Vastrel
import VastrelTest

// The window says only what is so: a category whose tool holds its lock is in use, not clean; no
// total is given while a scan runs; the subtitle, the card, the button and the toast give one total,
// the one a Free Up cleans; a category whose items are all kept says so.
ViewCase {
    name: "ToldFigures"

    // Every visible text in `root`, walked through its children.
    function shownTexts(root) {
        const texts = []
        const walk = node => {
            if (!node || !node.visible || node.opacity === 0) return
            if (typeof node.text === "string" && node.text !== "") texts.push(node.text)
            for (let i = 0; i < node.children.length; ++i) walk(node.children[i])
        }
        walk(root)
        return texts
    }

    function expectNoVerdict(view, when) {
        for (const text of shownTexts(view)) {
            verify(text.indexOf("already clean") < 0, when + ": " + text)
            verify(text.indexOf("Zero KB") < 0, when + ": " + text)
        }
    }

    function measuredOnce(state) {
        state.startup()
        tryVerify(() => !state.isScanning && state.figures.hasMeasured, 10000, "the first scan ends")
    }

    // apt holds dpkg's front-end lock, as while it installs: Shared System Caches is in use, says by
    // whom, and cannot be picked until a rescan finds it free.
    function test_aCategoryInUseSaysByWhom_data() {
        return [ { tag: "apt's archives", lock: "var/cache/apt/archives/lock" },
                 { tag: "dpkg's front end", lock: "var/lib/dpkg/lock-frontend" } ]
    }
    function test_aCategoryInUseSaysByWhom(data) {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, mode: "Advanced",
                                          systemFiles: { "var/cache/apt/archives/app_1.0_amd64.deb": 40000,
                                                         "var/cache/apt/archives/lock": 0,
                                                         "var/lib/dpkg/lock-frontend": 0 } })
        Fixture.holdLock(data.lock)
        measuredOnce(state)
        const view = showState(state)
        const row = item(view, "row-syscaches")
        compare(row.scanState, "inUse")
        const said = item(row, "inUse")
        verify(said.visible)
        compare(said.text, "In use by apt — try again when it finishes")
        verify(row.Accessible.name.indexOf("In use by apt") >= 0, row.Accessible.name)
        verify(item(row, "warning").visible)
        verify(!item(row, "cleanMark").visible, "never Clean")
        verify(!item(row, "switch").enabled)
        row.toggle()
        verify(!row.selected)
        state.selectAll(true)
        verify(!row.selected, "Select All leaves it out")

        Fixture.releaseLock(data.lock)
        state.scanAll()
        tryCompare(row, "scanState", "done", 10000)
        verify(row.bytes >= 40000)
        verify(!item(row, "inUse").visible)
        verify(item(row, "switch").enabled)
        row.toggle()
        verify(row.selected)
    }

    // Before the first scan, during it and during a rescan no total and no verdict is shown: the
    // card looks, the subtitle scans, the button has no figure and the disk says nothing of it.
    function test_noVerdictWhileAScanRuns_data() {
        return [ { tag: "Normal", mode: "Normal" }, { tag: "Advanced", mode: "Advanced" } ]
    }
    function test_noVerdictWhileAScanRuns(data) {
        const categories = [
            { id: "derived", bytes: 2400000000, flags: "D", group: "xcode" },
            { id: "empty", bytes: 0, flags: "D" },
            { id: "logs", bytes: 120000000, flags: "D", gate: "clean" }
        ]
        const state = Fixture.makeState({ mode: data.mode, categories: categories })
        Fixture.hold("scan")
        const view = showState(state)
        const advanced = data.mode === "Advanced"
        const check = when => {
            expectNoVerdict(view, when)
            compare(item(view, "subtitle").text, state.platformText("scanning"), when)
            compare(item(view, "freeUp").text, "Free Up", when)
            tryCompare(item(view, "pendingLine"), "opacity", 0, 1000, when)
            if (!advanced) compare(item(view, "headline").text, "Looking around…", when)
        }
        check("before the scan")
        state.startup()
        tryVerify(() => state.isScanning)
        check("during the scan")
        Fixture.release("scan")
        tryVerify(() => !state.isScanning && state.figures.hasMeasured, 5000)
        verify(item(view, "freeUp").text.indexOf("Free Up 2") === 0, item(view, "freeUp").text)
        // The figure is drawn once measured, as the only text in its place: no two texts fade over each other.
        const subtitle = item(view, "subtitle")
        verify(subtitle.text !== state.platformText("scanning"))
        tryCompare(item(subtitle, "fadeFront"), "text", subtitle.text)
        compare(subtitle.children.length, 1)

        Fixture.hold("scan")
        state.scanAll()
        tryVerify(() => state.isScanning)
        check("during a rescan")
        Fixture.release("scan")
        tryVerify(() => !state.isScanning)
    }

    // One total for one set: in each mode the subtitle, the card (Normal), the button and the toast
    // of the Free Up give the total of what it cleans, though more is listed.
    function test_oneTotalForOneSet_data() {
        return [ { tag: "Normal", mode: "Normal", picked: [] },
                 { tag: "Advanced", mode: "Advanced", picked: ["npm", "pip"] } ]
    }
    function test_oneTotalForOneSet(data) {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, mode: data.mode, files: {
            ".cache/pip/http-v2/a/big": 200000,
            ".npm/_cacache/content-v2/pack": 300000,
            "go/pkg/mod/cache/download/x.zip": 100000,
            ".m2/repository/org/x/1.0/x.jar": 500000  // Maven: listed, but marked caution
        } })
        measuredOnce(state)
        const view = showState(state)
        if (data.mode === "Advanced") {
            state.selectAll(false)
            for (const id of data.picked) state.toggle(id)
        }
        const expected = data.mode === "Advanced" ? state.figures.selectedBytes : state.figures.safeBytes
        verify(expected > 0)
        verify(state.figures.visibleBytes > expected, "more is listed than the set holds (Maven)")
        const total = state.formatBytes(expected)
        compare(state.figures.reclaimableBytes, expected)
        const subtitle = item(view, "subtitle").text
        verify(subtitle.indexOf(total) === 0, subtitle + " / " + total)
        compare(item(view, "freeUp").text, "Free Up " + total)
        if (data.mode === "Normal") compare(item(view, "headline").text, total + " can go right now")

        state.cleanRun.freeUp()
        tryVerify(() => state.toasts.toast && !state.cleanRun.isCleaning && !state.isScanning, 20000, "the clean reports")
        compare(state.toasts.toast.title, "Freed " + total)
    }

    // A category whose items are all kept shows what it keeps, not Clean.
    function test_allKeptSaysKept() {
        // Real kinds, so the keep is checked against the places it lies in; nothing is cleaned here.
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, mode: "Advanced", realClean: true,
                                          files: { ".cache/pip/http-v2/a/big": 400000 } })
        measuredOnce(state)
        const view = showState(state)
        const row = item(view, "row-pip")
        tryCompare(row, "scanState", "done")
        const figure = row.bytes
        verify(figure >= 400000)
        const keepSpy = signalSpy.createObject(null, { target: state.keeps, signalName: "keepFinished" })
        state.keeps.keep(Fixture.home() + "/.cache/pip")
        keepSpy.wait(5000)
        tryVerify(() => !state.isScanning && row.scanState === "done" && row.bytes === 0, 5000)
        tryCompare(row, "kept", figure)
        compare(item(row, "size").text, state.formatBytes(figure) + " kept")
        verify(!item(row, "cleanMark").visible)
        keepSpy.destroy()
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
