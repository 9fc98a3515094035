// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Vastrel
import VastrelTest

ViewCase {
    name: "Shortcuts"

    Component {
        id: mainComponent
        Main {}
    }

    // The main window, shown, active and done with the scan its showing starts.
    function showMain(options) {
        const state = Fixture.makeState(options || {})
        const window = createTemporaryObject(mainComponent, null, { appState: state })
        verify(window, "the main window loads")
        compare(window.objectName, "main")
        tryCompare(window, "visible", true)
        activate(window)
        tryVerify(() => !state.isScanning && state.figures.visibleBytes > 0, 5000, "showing the window scans")
        return window
    }

    function test_actions_data() {
        return [
            { tag: "Ctrl+R rescans", keys: "Ctrl+R", gate: "scan", busy: "isScanning", counter: "measure", added: 4 },
            { tag: "Ctrl+Return frees up", keys: "Ctrl+Return", gate: "clean", busy: "cleanRun.isCleaning", counter: "clean", added: 1 },
            { tag: "Ctrl+Enter frees up", key: Qt.Key_Enter, modifiers: Qt.ControlModifier | Qt.KeypadModifier,
              gate: "clean", busy: "cleanRun.isCleaning", counter: "clean", added: 1 },
            { tag: "Ctrl+M frees memory", keys: "Ctrl+M", gate: "purge", busy: "memory.busy", counter: "purge", added: 1 },
        ]
    }
    function test_actions(data) {
        const window = showMain()
        const state = window.appState
        const before = Fixture.count(data.counter)
        Fixture.hold(data.gate)
        if (data.keys)
            keySequence(data.keys)
        else
            keyClick(data.key, data.modifiers)
        verify(data.busy.split(".").reduce((part, name) => part[name], state), data.busy)
        // The gate holds the first item, so at least one call has been made.
        tryVerify(() => Fixture.count(data.counter) >= before + data.added, 2000, data.counter)
        Fixture.release(data.gate)
        tryVerify(() => !state.isScanning && !state.cleanRun.isCleaning && !state.memory.busy)
    }

    function test_rescanShortcutWithoutAccess() {
        const state = Fixture.makeState({ sandboxed: true })
        const window = createTemporaryObject(mainComponent, null, { appState: state })
        activate(window)
        keySequence("Ctrl+R")
        verify(!state.isScanning)
        compare(Fixture.count("measure"), 0, "no scan without access, on showing or on Ctrl+R")
    }

    function test_toggleModeTwice_data() {
        return [
            { tag: "from Normal", mode: "Normal", other: "Advanced" },
            { tag: "from Advanced", mode: "Advanced", other: "Normal" },
        ]
    }
    function test_toggleModeTwice(data) {
        const window = showMain({ mode: data.mode })
        const state = window.appState
        compare(state.mode, data.mode)
        keySequence("Ctrl+Shift+A")
        compare(state.mode, data.other)
        compare(Fixture.stored("mode"), data.other)
        keySequence("Ctrl+Shift+A")
        compare(state.mode, data.mode)
        compare(Fixture.stored("mode"), data.mode)
    }

    // Advanced mode's selection from the keyboard; Normal cleans its own set and keeps the selection as it was.
    function test_selectAllAndNone_data() {
        return [
            { tag: "Advanced", mode: "Advanced", works: true },
            { tag: "Normal", mode: "Normal", works: false },
        ]
    }
    function test_selectAllAndNone(data) {
        const window = showMain({ mode: data.mode })
        const figures = window.appState.figures
        const all = figures.visibleCount
        const before = figures.visibleSelectedCount
        verify(before > 0 && before < all, "the defaults are some of the categories")
        keySequence("Ctrl+A")
        compare(figures.visibleSelectedCount, data.works ? all : before)
        keySequence("Ctrl+D")
        compare(figures.visibleSelectedCount, data.works ? 0 : before)
        keySequence("Ctrl+A")
        compare(figures.visibleSelectedCount, data.works ? all : before)
    }

    function test_showShortcutBringsTheWindowBack() {
        const window = showMain()
        const measured = Fixture.count("measure")
        window.hide()
        verify(!window.visible)
        keySequence("Ctrl+Shift+1")
        tryCompare(window, "visible", true)
        tryCompare(window, "active", true)
        // Showing the window again scans again.
        tryVerify(() => Fixture.count("measure") === measured + 4, 5000, "a scan on showing")
    }
}
