// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Vastrel
import VastrelTest

// What every view test needs: a window big enough for the content, fresh fixture states per test,
// and the content view on a state.
TestCase {
    id: viewCase
    width: 1000
    height: 760
    // The views are created inside the case, and hidden items take no pointer or key events.
    visible: true
    when: windowShown

    // Default categories: 3.32 GB is safe to clean, 6.32 GB is listed in both modes.
    readonly property real safeBytes: 2400000000 + 800000000 + 120000000
    readonly property real listedBytes: safeBytes + 3000000000

    Component {
        id: contentComponent
        ContentView {
            width: viewCase.width
            height: viewCase.height
        }
    }

    function init() {
        Fixture.reset()
    }

    function scanned(state) {
        state.startup()
        tryVerify(() => !state.isScanning && state.figures.visibleBytes > 0, 5000, "the first scan ends")
        return state
    }

    // A content view on a new state built with `options`, scanned first unless `fresh`.
    function showContent(options, fresh) {
        const state = Fixture.makeState(options || {})
        if (!fresh) scanned(state)
        return showState(state)
    }

    function showState(state) {
        const view = createTemporaryObject(contentComponent, viewCase, { appState: state })
        verify(view, "the content view loads")
        // Positioners place the buttons at the first frame; clicks before it land elsewhere.
        waitForRendering(view)
        return view
    }

    function item(parent, name) {
        const found = findChild(parent, name)
        verify(found, "no item named " + name)
        return found
    }

    // Shortcuts and keys go to the focus window only.
    function activate(window) {
        window.requestActivate()
        tryCompare(window, "active", true)
    }
}
