// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import VastrelTest

ViewCase {
    name: "SidebarActions"

    function test_freeUpBeforeAnyResult() {
        // Not "Nothing to free": nothing is known yet.
        const freeUp = item(showContent({}, true), "freeUp")
        compare(freeUp.text, "Free Up")
        verify(!freeUp.enabled)
    }

    function test_freeUpOffersWhatTheModeCleans_data() {
        // Normal cleans only the safe categories; Advanced cleans the selection, which starts as the
        // default-on ones, so the listed caution category is never part of the offer.
        return [
            { tag: "Normal", mode: "Normal" },
            { tag: "Advanced", mode: "Advanced" },
        ]
    }
    function test_freeUpOffersWhatTheModeCleans(data) {
        const view = showContent({ mode: data.mode })
        const freeUp = item(view, "freeUp")
        compare(freeUp.text, "Free Up " + view.appState.formatBytes(safeBytes))
        verify(freeUp.enabled)
    }

    function test_freeUpWhileCleaning() {
        const view = showContent({})
        const state = view.appState
        const freeUp = item(view, "freeUp")
        Fixture.hold("clean")
        mouseClick(freeUp)
        verify(state.cleanRun.isCleaning)
        compare(freeUp.text, "Cleaning…")
        verify(!freeUp.enabled)
        const rescan = item(view, "rescan")
        verify(!rescan.enabled, "no rescan during a clean")
        Fixture.release("clean")
        tryVerify(() => !state.cleanRun.isCleaning && !state.isScanning)
        compare(Fixture.count("clean"), 3)
        verify(freeUp.text.startsWith("Free Up "), freeUp.text)
    }

    function test_freeUpDisabledWhileScanning() {
        // A clean rescans only what it cleaned; until that is measured the total is not known.
        const view = showContent({})
        const state = view.appState
        const freeUp = item(view, "freeUp")
        Fixture.hold("scan")
        state.cleanRun.cleanOnly("logs")
        tryVerify(() => state.isScanning, 2000, "the clean's rescan runs")
        compare(freeUp.text, "Free Up")
        verify(!freeUp.enabled)
        mouseClick(freeUp)
        compare(Fixture.count("clean"), 1, "only the clean of logs")
        Fixture.release("scan")
        tryVerify(() => freeUp.enabled)
    }

    function test_rescanWhileScanning() {
        const view = showContent({})
        const rescan = item(view, "rescan")
        compare(rescan.text, "Rescan")
        verify(rescan.enabled)
        const measured = Fixture.count("measure")
        Fixture.hold("scan")
        mouseClick(rescan)
        compare(rescan.text, "Scanning…")
        verify(!rescan.enabled)
        mouseClick(rescan)
        Fixture.release("scan")
        tryCompare(rescan, "text", "Rescan")
        verify(rescan.enabled)
        compare(Fixture.count("measure"), measured + 4, "one scan of the four categories")
    }

    function test_rescanWithoutAccessScansNothing() {
        const view = showContent({ sandboxed: true }, true)
        const rescan = item(view, "rescan")
        verify(rescan.enabled)
        mouseClick(rescan)
        verify(!view.appState.isScanning)
        compare(Fixture.count("measure"), 0)
    }

    function test_burstOnlyAfterAClean_data() {
        return [
            { tag: "nothing cleaned yet", cleansBefore: 0 },
            { tag: "cleaned before the view appeared", cleansBefore: 1 },
        ]
    }
    function test_burstOnlyAfterAClean(data) {
        const state = scanned(Fixture.makeState({}))
        for (let i = 0; i < data.cleansBefore; ++i) {
            state.cleanRun.freeUp()
            tryCompare(state.cleanRun, "celebration", i + 1)
            tryCompare(state, "isScanning", false)
        }
        const view = showState(state)
        const burst = item(view, "burst")
        verify(!burst.running && !burst.fired, "no burst on appearance")
        compare(burst.opacity, 0, "no dots resting on the ring")

        mouseClick(item(view, "freeUp"))
        tryCompare(state.cleanRun, "celebration", data.cleansBefore + 1)
        verify(burst.running, "the burst starts with the celebration")
        compare(burst.opacity, 1)
    }
}
