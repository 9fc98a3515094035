// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import VastrelTest

ViewCase {
    name: "Toast"

    function toastOn(view, title) {
        tryVerify(() => view.appState.toasts.toast && view.appState.toasts.toast.title === title, 5000, "toast " + title)
        return item(view, "toastHost").current
    }

    // Each change of the shown toast and when it came: the timers are judged by when things
    // happened, not by when a busy machine let the test look.
    property var toastChanges: []
    Connections {
        id: toastWatch
        target: null
        function onToastChanged() {
            const toast = toastWatch.target.toast
            toastChanges.push({ at: Date.now(), id: toast ? toast.id : "" })
        }
    }

    function test_secondToastKeepsItsOwnTimeout() {
        // Each purge fails, so each leaves a new "RAM not freed" toast.
        const view = showContent({ purgeFailure: "busy" }, true)
        const state = view.appState
        // Shorter than the window's five seconds; the checks keep their places relative to it.
        const timeout = 2500
        item(view, "toastHost").toastTimeout = timeout
        toastChanges = []
        toastWatch.target = state.toasts
        state.memory.freeMemory()
        toastOn(view, "RAM not freed")
        const firstId = state.toasts.toast.id

        wait(timeout * 0.48)
        state.memory.freeMemory()
        tryVerify(() => state.toasts.toast && state.toasts.toast.id !== firstId, 2000, "the second toast replaces the first")
        const secondId = state.toasts.toast.id
        compare(item(view, "toastHost").current.toast.id, secondId)

        tryVerify(() => !state.toasts.toast, timeout + 1500, "the second toast leaves after its time")
        tryVerify(() => item(view, "toastHost").children.length === 0, 2000, "its view goes too")
        toastWatch.target = null
        compare(toastChanges.map(c => c.id), [firstId, secondId, ""], "first, then second, then none")
        const firstShown = toastChanges[0].at, secondShown = toastChanges[1].at, left = toastChanges[2].at
        verify(left - firstShown >= timeout * 1.12, "the first toast's timer cleared its successor")
        verify(left - secondShown >= timeout * 0.8, "the second toast left early")
    }

    function test_toastContent_data() {
        return [
            { tag: "success", options: {}, title: "RAM freed", symbol: "checkmark.circle.fill", hasDetail: true },
            { tag: "failure with a reason", options: { purgeFailure: "not permitted" }, title: "RAM not freed",
              symbol: "exclamationmark.triangle.fill", hasDetail: true },
            { tag: "failure without a reason", options: { purgeFailure: "" }, title: "RAM not freed",
              symbol: "exclamationmark.triangle.fill", hasDetail: false },
        ]
    }
    function test_toastContent(data) {
        const view = showContent(data.options, true)
        view.appState.memory.freeMemory()
        const toast = toastOn(view, data.title)
        compare(item(toast, "toastTitle").text, data.title)
        compare(item(toast, "toastSymbol").name, data.symbol)
        const detail = item(toast, "toastDetail")
        compare(detail.visible, data.hasDetail)
        if (data.hasDetail) {
            verify(detail.text !== "")
            compare(toast.Accessible.name, data.title + ". " + detail.text)
        } else {
            compare(toast.Accessible.name, data.title)
        }
    }

    function test_cleanResultToast_data() {
        return [
            { tag: "clean", cleanFailure: false, symbol: "checkmark.circle.fill" },
            { tag: "clean with a skipped item", cleanFailure: true, symbol: "exclamationmark.triangle.fill" },
        ]
    }
    function test_cleanResultToast(data) {
        const view = showContent({ cleanFailure: data.cleanFailure })
        mouseClick(item(view, "freeUp"))
        tryVerify(() => view.appState.toasts.toast, 5000, "a clean leaves a toast")
        const toast = item(view, "toastHost").current
        verify(item(toast, "toastTitle").text.startsWith("Freed "))
        compare(item(toast, "toastSymbol").name, data.symbol)
        verify(item(toast, "toastDetail").visible)
    }
}
