// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vastrel
import VastrelTest

ViewCase {
    id: panels
    name: "Panels"

    // As wide as the sidebar's column.
    Component {
        id: gaugeComponent
        DiskGauge { width: 256 }
    }
    Component {
        id: ramComponent
        RAMPanel { width: 256 }
    }
    Component {
        id: browserComponent
        BrowserPanel { width: 256 }
    }

    function show(component, state) {
        const view = createTemporaryObject(component, panels, { appState: state })
        verify(view, "the panel loads")
        waitForRendering(view)
        return view
    }

    function near(actual, expected, what) {
        verify(Math.abs(actual - expected) < 1e-9, what + ": " + actual + ", expected " + expected)
    }

    // Settles on `expected` once the animations have run.
    function settles(target, property, expected) {
        tryVerify(() => Math.abs(target[property] - expected) < 1e-9, 4000,
                  property + " settles on " + expected + ", is " + target[property])
    }

    // Whether a progress spinner shows somewhere inside `root`.
    function spinnerShown(root) {
        if (!root.visible) return false
        if (String(root).startsWith("Spinner")) return true
        for (let i = 0; i < root.children.length; ++i)
            if (spinnerShown(root.children[i])) return true
        return false
    }

    // --- Disk gauge ---

    function test_gaugeFractions_data() {
        return [
            { tag: "total 0", total: 0, free: 0, pending: 5, drawn: true, used: 0, part: 0, start: 0 },
            { tag: "total 0, free reported", total: 0, free: 40, pending: 5, drawn: true, used: 0, part: 0, start: 0 },
            { tag: "free > total", total: 100, free: 150, pending: 20, drawn: true, used: 0, part: 0, start: 0 },
            { tag: "pending > used", total: 100, free: 60, pending: 80, drawn: true, used: 0.4, part: 0.4, start: 0 },
            { tag: "pending 0", total: 100, free: 60, pending: 0, drawn: true, used: 0.4, part: 0, start: 0.4 },
            { tag: "pending within used", total: 100, free: 60, pending: 10, drawn: true, used: 0.4, part: 0.1, start: 0.3 },
            // Before the sweep the used arc is empty and the pending arc with it.
            { tag: "not drawn yet", total: 100, free: 60, pending: 10, drawn: false, used: 0, part: 0.1, start: 0 },
        ]
    }
    function test_gaugeFractions(data) {
        const gauge = show(gaugeComponent, Fixture.makeState({}))
        const arcs = gauge.fractions(data.total, data.free, data.pending, data.drawn)
        near(arcs.used, data.used, "used")
        near(arcs.pending, data.part, "pending")
        near(arcs.start, data.start, "start")
    }

    function test_gaugeOnTheState_data() {
        const tenGB = 10000000000
        return [
            // The ring is untouched: no arc, not even a round cap's dot at the top.
            { tag: "disk not read", options: { diskTotal: 0, diskFree: 0 }, scan: true,
              used: 0, start: 0, pendingShown: true, symbol: "arrow.down.circle" },
            { tag: "free > total", options: { diskTotal: tenGB, diskFree: 12 * tenGB / 10 }, scan: true,
              used: 0, start: 0, pendingShown: true, symbol: "arrow.down.circle" },
            // 1 GB used and 3.32 GB to free: the pending arc covers the used arc and no more.
            { tag: "pending > used", options: { diskTotal: tenGB, diskFree: 9 * tenGB / 10 }, scan: true,
              used: 0.1, start: 0, pendingShown: true, symbol: "arrow.down.circle" },
            { tag: "pending 0", options: { diskTotal: tenGB, diskFree: 6 * tenGB / 10 }, scan: false,
              used: 0.4, start: 0.4, pendingShown: false, symbol: "checkmark.circle" },
            { tag: "ordinary", options: { diskTotal: tenGB, diskFree: 6 * tenGB / 10 }, scan: true,
              used: 0.4, start: 0.4 - safeBytes / tenGB, pendingShown: true, symbol: "arrow.down.circle" },
        ]
    }
    function test_gaugeOnTheState(data) {
        const state = Fixture.makeState(data.options)
        if (data.scan) scanned(state)
        const gauge = show(gaugeComponent, state)
        const usedArc = item(gauge, "usedArc")
        const pendingArc = item(gauge, "pendingArc")
        settles(usedArc, "to", data.used)
        settles(pendingArc, "to", data.used)
        settles(pendingArc, "from", data.start)
        tryCompare(pendingArc, "visible", data.pendingShown)

        compare(item(gauge, "freeText").text, state.formatBytes(data.options.diskFree))
        compare(item(gauge, "totalText").text, "free of " + state.formatBytes(data.options.diskTotal))
        compare(item(gauge, "pendingText").text,
                data.pendingShown ? state.formatBytes(safeBytes) + " ready to free" : "Nothing to free")
        compare(item(gauge, "pendingSymbol").name, data.symbol)

        if (data.used === 0) {
            // The ring's top and bottom both show only the track.
            const ring = item(gauge, "ring")
            const image = grabImage(gauge)
            const top = ring.mapToItem(gauge, 78, 6)
            const bottom = ring.mapToItem(gauge, 78, 150)
            compare(image.pixel(top.x, top.y), image.pixel(bottom.x, bottom.y), "no arc at the top of the ring")
        }
    }

    function test_usedArcSweepsInAfterTheGaugeAppears() {
        const state = Fixture.makeState({ diskTotal: 100, diskFree: 60 })
        const gauge = createTemporaryObject(gaugeComponent, panels, { appState: state })
        compare(item(gauge, "usedArc").to, 0, "empty as it appears")
        compare(item(gauge, "pendingArc").to, 0)
        tryCompare(gauge, "drawn", true, 1000)
        // The arc moves without its shadow, which shows only where the arc comes to rest.
        const shadow = item(gauge, "usedShadow")
        compare(shadow.to, 0.4)
        verify(!shadow.visible, "no shadow while the arc sweeps")
        settles(item(gauge, "usedArc"), "to", 0.4)
        tryCompare(shadow, "opacity", 1)
    }

    function test_spinnerShowsWhileBusy_data() {
        return [
            { tag: "scan", gate: "scan", start: state => state.scanAll() },
            { tag: "clean", gate: "clean", start: state => state.cleanRun.freeUp() },
        ]
    }
    function test_spinnerShowsWhileBusy(data) {
        const state = scanned(Fixture.makeState({}))
        const gauge = show(gaugeComponent, state)
        const spinner = item(gauge, "busySpinner")
        verify(!spinner.visible, "hidden while idle")
        Fixture.hold(data.gate)
        data.start(state)
        tryCompare(spinner, "opacity", 1)
        Fixture.release(data.gate)
        tryVerify(() => !state.isScanning && !state.cleanRun.isCleaning, 5000)
        tryCompare(spinner, "visible", false)
    }

    // --- RAM panel ---

    function test_memoryBar_data() {
        return [
            // A total not read yet: no division by zero, the bar keeps its stub.
            { tag: "total 0", total: 0, used: 5000000000, fraction: 0, width: 6 },
            { tag: "nothing used", total: 16000000000, used: 0, fraction: 0, width: 6 },
            { tag: "half used", total: 16000000000, used: 8000000000, fraction: 0.5, width: -1 },
        ]
    }
    function test_memoryBar(data) {
        const state = Fixture.makeState({ memoryTotal: data.total, memoryUsed: data.used })
        const panel = show(ramComponent, state)
        const bar = item(panel, "memoryBar")
        const fill = item(panel, "memoryFill")
        compare(panel.fraction, data.fraction)
        settles(fill, "width", data.width < 0 ? bar.width * data.fraction : data.width)
        compare(item(panel, "memoryUsed").text, state.formatBytes(data.used) + " used")
    }

    // The memory is read every few seconds; a reading whose text stays as it was moves nothing, so
    // a window at rest draws no frame. A reading that changes the text moves the bar with it.
    function test_memoryBarMovesWithItsText() {
        const total = 16000000000
        const state = Fixture.makeState({ memoryTotal: total, memoryUsed: 9800000000 })
        const panel = show(ramComponent, state)
        const label = item(panel, "memoryUsed")
        const before = panel.fractionShown
        const text = label.text
        Fixture.setMemory(total, 9801000000)
        state.refresh()
        compare(state.memory.used, 9801000000)
        compare(label.text, text)
        wait(Motion.duration(0.7, 0.8) + 100)
        verify(panel.fractionShown === before, "the bar stays at " + before + ", is " + panel.fractionShown)

        Fixture.setMemory(total, 12000000000)
        state.refresh()
        verify(label.text !== text, "the text follows the reading")
        settles(panel, "fractionShown", 0.75)
    }

    function test_freeRam_data() {
        return [
            { tag: "purging", sandboxed: false, busyText: "Purging…" },
            { tag: "sandboxed", sandboxed: true, busyText: "Releasing…" },
        ]
    }
    function test_freeRam(data) {
        const state = Fixture.makeState({ sandboxed: data.sandboxed })
        const panel = show(ramComponent, state)
        const button = item(panel, "freeRam")
        const shimmer = item(panel, "memoryShimmer")
        compare(button.text, "Free RAM")
        verify(button.enabled)
        verify(!shimmer.visible)

        Fixture.hold("purge")
        mouseClick(button)
        tryVerify(() => Fixture.count("purge") === 1, 2000, "the purge runs")
        compare(button.text, data.busyText)
        verify(!button.enabled)
        verify(button.pulse, "the bolt pulses")
        verify(shimmer.visible, "the bar shimmers")
        mouseClick(button)
        Fixture.release("purge")
        tryCompare(button, "text", "Free RAM")
        compare(Fixture.count("purge"), 1, "the disabled button started no second purge")
        verify(button.enabled)
        verify(!button.pulse)
        tryCompare(shimmer, "visible", false)
    }

    // --- Browser panel ---

    readonly property real browserBytes: 250000000

    function browserState(browsers, scan) {
        const categories = [{ id: "logs", bytes: 120000000, flags: "D" }]
        if (browsers) categories.push(Object.assign({ id: "browsers", flags: "D" }, browsers))
        const state = Fixture.makeState({ categories: categories })
        return scan ? scanned(state) : state
    }

    function test_browserHeader_data() {
        return [
            { tag: "measured", browsers: { bytes: browserBytes }, scan: true, size: "bytes", enabled: true },
            { tag: "0 bytes", browsers: { bytes: 0 }, scan: true, size: "Clean", enabled: false },
            { tag: "not measured yet", browsers: { bytes: browserBytes }, scan: false, size: "", enabled: false },
            { tag: "failed", browsers: { bytes: browserBytes, failure: "Permission denied" }, scan: true,
              size: "", enabled: false },
            { tag: "no browsers category", browsers: null, scan: true, size: "", enabled: false },
        ]
    }
    function test_browserHeader(data) {
        const state = browserState(data.browsers, data.scan)
        const panel = show(browserComponent, state)
        const skeleton = item(panel, "browserSkeleton")
        const size = item(panel, "browserSize")
        if (data.size === "") {
            verify(skeleton.visible, "the skeleton stands in for the size")
            verify(!size.visible)
        } else {
            verify(!skeleton.visible)
            verify(size.visible)
            compare(size.text, data.size === "bytes" ? state.formatBytes(browserBytes) : data.size)
        }
        const button = item(panel, "clearBrowsers")
        compare(button.enabled, data.enabled)
        compare(button.text, "Clear Browser Caches")
        verify(!item(panel, "browserCard").highlight)
    }

    function test_helpShowsOnHover_data() {
        return [
            { tag: "enabled", bytes: browserBytes },
            { tag: "disabled", bytes: 0 },
        ]
    }
    function test_helpShowsOnHover(data) {
        const panel = show(browserComponent, browserState({ bytes: data.bytes }, true))
        const button = item(panel, "clearBrowsers")
        compare(button.enabled, data.bytes > 0)
        mouseMove(button, button.width / 2, button.height / 2)
        const tip = item(panel, "browserHelp")
        tryCompare(tip, "visible", true)
        compare(tip.text, "Empties Chrome, Chromium, Brave, Edge, Firefox, Opera and Vivaldi caches, Flatpak and Snap ones too. Logins and bookmarks are untouched.")
    }

    function test_clearButtonCleansTheBrowsers() {
        const state = browserState({ bytes: browserBytes }, true)
        const panel = show(browserComponent, state)
        const button = item(panel, "clearBrowsers")
        Fixture.hold("clean")
        mouseClick(button)
        compare(state.cleanRun.cleaningID, "browsers")
        compare(button.text, "Clearing…")
        verify(spinnerShown(button), "a spinner in place of the trash symbol")
        verify(!button.enabled)
        verify(item(panel, "browserCard").highlight)
        Fixture.release("clean")
        tryVerify(() => !state.cleanRun.isCleaning && !state.isScanning, 5000)
        compare(Fixture.count("clean"), 1, "only the browsers")
        compare(button.text, "Clear Browser Caches")
        verify(!spinnerShown(button))
        verify(!item(panel, "browserCard").highlight)
    }

    function test_freeUpHighlightsThePanelOnlyWhileAtTheBrowsers() {
        // The browsers come second in the Free Up and wait at their own gate.
        const state = browserState({ bytes: browserBytes, gate: "browsersClean" }, true)
        const panel = show(browserComponent, state)
        const button = item(panel, "clearBrowsers")
        const card = item(panel, "browserCard")
        Fixture.hold("clean")
        Fixture.hold("browsersClean")
        state.cleanRun.freeUp()
        compare(state.cleanRun.cleaningID, "logs")
        verify(!card.highlight, "not while another category is cleaned")
        verify(!button.enabled)
        compare(button.text, "Clear Browser Caches")
        verify(!spinnerShown(button))

        Fixture.release("clean")
        tryCompare(state.cleanRun, "cleaningID", "browsers")
        verify(card.highlight)
        compare(button.text, "Clearing…")
        verify(spinnerShown(button))
        verify(!button.enabled)

        Fixture.release("browsersClean")
        tryCompare(state.cleanRun, "cleaningID", "")
        verify(!card.highlight)
        compare(button.text, "Clear Browser Caches")
    }

    // --- In the window ---

    function test_panelButtonsReachableAndNamed_data() {
        return [
            { tag: "freeRam", name: "freeRam" },
            { tag: "clearBrowsers", name: "clearBrowsers" },
        ]
    }
    function test_panelButtonsReachableAndNamed(data) {
        const view = showState(browserState({ bytes: browserBytes }, true))
        const window = Window.window
        activate(window)
        let focused = null
        for (let i = 0; i < 30 && !focused; ++i) {
            keyClick(Qt.Key_Tab)
            if (window.activeFocusItem && window.activeFocusItem.objectName === data.name)
                focused = window.activeFocusItem
        }
        verify(focused, data.name + " is reachable with Tab")
        compare(focused.Accessible.role, Accessible.Button)
        verify(focused.Accessible.name !== "", "an accessible name")
    }
}
