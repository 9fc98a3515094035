import QtQuick
import QtTest
import VastrelTest

ViewCase {
    name: "Keyboard"

    // Tabs until `name` has the focus; fails after a full round of the focus chain.
    function tabTo(name) {
        const window = Window.window
        for (let i = 0; i < 30; ++i) {
            keyClick(Qt.Key_Tab)
            if (window.activeFocusItem && window.activeFocusItem.objectName === name)
                return window.activeFocusItem
        }
        fail(name + " is not reachable with Tab")
    }

    function test_reachableAndNamed_data() {
        return [
            { tag: "freeUp", name: "freeUp" },
            { tag: "rescan", name: "rescan" },
            { tag: "modeNormal", name: "modeNormal" },
            { tag: "modeAdvanced", name: "modeAdvanced" },
        ]
    }
    function test_reachableAndNamed(data) {
        showContent({})
        activate(Window.window)
        const focused = tabTo(data.name)
        verify(focused.Accessible.name !== "", "an accessible name")
    }

    function test_returnPressesTheFocusedControl_data() {
        return [
            { tag: "rescan", name: "rescan", gate: "scan", busy: "isScanning" },
            { tag: "freeUp", name: "freeUp", gate: "clean", busy: "isCleaning" },
        ]
    }
    function test_returnPressesTheFocusedControl(data) {
        const view = showContent({})
        activate(Window.window)
        tabTo(data.name)
        Fixture.hold(data.gate)
        keyClick(Qt.Key_Return)
        verify(view.appState[data.busy], data.busy)
    }

    function test_returnOnAModeSegmentSelectsIt() {
        const view = showContent({ mode: "Normal" })
        activate(Window.window)
        tabTo("modeAdvanced")
        keyClick(Qt.Key_Return)
        compare(view.appState.mode, "Advanced")
    }
}
