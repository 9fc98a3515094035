// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import VastrelTest

// The window over the real catalogue on a fixture home, cleaning for real.
ViewCase {
    name: "RealClean"

    function test_freeUpRemovesWhatTwoSelectedRowsHold() {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, realClean: true, mode: "Advanced",
                                          files: { ".gradle/caches/modules-2/lib.jar": 40000, ".cache/pip/http-v2/a/wheel": 20000, ".npm/_cacache/index-v5/entry": 30000 } })
        const view = showState(scanned(state))
        mouseClick(item(view, "selectNone"))
        for (const id of ["gradle", "pip"]) {
            const row = item(view, "row-" + id)
            row.forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(row.selected, id + " is selected")
        }
        const npmBefore = item(item(view, "row-npm"), "size").text
        const celebration = state.cleanRun.celebration

        mouseClick(item(view, "freeUp"))
        tryVerify(() => state.toasts.toast && !state.cleanRun.isCleaning && !state.isScanning, 20000, "the clean reports")

        verify(!Fixture.exists(".gradle/caches/modules-2/lib.jar"))
        verify(!Fixture.exists(".cache/pip/http-v2/a/wheel"))
        verify(Fixture.exists(".gradle/caches"), "the category's own folder stays")
        verify(Fixture.exists(".npm/_cacache/index-v5/entry"), "an unselected category is not touched")
        compare(state.cleanRun.celebration, celebration + 1)
        verify(state.toasts.toast.success)
        verify(state.toasts.toast.title.startsWith("Freed "), state.toasts.toast.title)
        compare(item(view, "toastTitle").text, state.toasts.toast.title)
        tryCompare(item(item(view, "row-gradle"), "size"), "text", "Clean")
        tryCompare(item(item(view, "row-pip"), "size"), "text", "Clean")
        compare(item(item(view, "row-npm"), "size").text, npmBefore)
    }

    // While a category goes, the subtitle's place says what went against its figure, and the bar fills;
    // both are gone once the clean ends.
    function test_cleanShowsWhatWentAgainstTheFigure() {
        const files = {}
        for (let i = 0; i < 200; ++i) files[".cache/pip/http-v2/" + (i % 10) + "/f" + i] = 4000
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, realClean: true, mode: "Advanced",
                                          files: files })
        const view = showState(scanned(state))
        const progress = item(view, "cleanProgress")
        const bar = item(progress, "cleanProgressBar")
        const fill = item(progress, "cleanProgressFill")
        verify(!progress.visible, "hidden at rest")
        const seen = []
        const record = () => seen.push({ text: item(progress, "cleanProgressText").text, name: state.cleanRun.cleaningName,
                                         shown: progress.visible, fill: fill.width / bar.width })
        state.cleanRun.cleanProgressChanged.connect(record)
        state.cleanRun.cleanOnly("pip")
        tryVerify(() => state.toasts.toast && !state.cleanRun.isCleaning && !state.isScanning, 20000, "the clean reports")
        state.cleanRun.cleanProgressChanged.disconnect(record)

        verify(!Fixture.exists(".cache/pip/http-v2"))
        verify(seen.length >= 2, JSON.stringify(seen))
        const first = seen[0], last = seen[seen.length - 1]
        compare(first.name, "pip")
        compare(first.text, "Cleaning pip…", "nothing counted yet")
        verify(first.shown)
        const figure = state.formatBytes(state.cleanRun.cleaningBytes)
        compare(last.text, "pip: " + figure + " of " + figure + " removed, 211 items")
        compare(last.fill, 1)
        verify(!progress.visible, "gone once the clean ended")
    }

    function test_revealAsksTheFileManagerForExistingFolders() {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, realClean: true, mode: "Advanced",
                                          files: { ".gradle/caches/lib.jar": 4000 } })
        const view = showState(scanned(state))
        const row = item(view, "row-gradle")
        row.forceActiveFocus()
        mouseClick(item(row, "reveal"))
        compare(Fixture.count("reveal"), 1)
    }

    // Without a file manager, nor an application for folders (i3, sway), the path shows with a Copy
    // button, instead of a web browser on file://.
    function test_withoutAFileManagerThePathIsOfferedToCopy() {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, realClean: true, mode: "Advanced",
                                          fileManager: false, files: { ".gradle/caches/lib.jar": 4000 } })
        const view = showState(scanned(state))
        const row = item(view, "row-gradle")
        row.forceActiveFocus()
        mouseClick(item(row, "reveal"))
        const dialog = item(view, "pathToCopyDialog")
        tryCompare(dialog, "opened", true)
        const path = item(dialog.contentItem, "pathToCopy")
        compare(path.text, Fixture.home() + "/.gradle/caches")
        mouseClick(item(dialog.contentItem, "copyPath"))
        compare(Fixture.clipboardText(), path.text)
        mouseClick(item(dialog.footer, "pathToCopyClose"))
        tryCompare(dialog, "visible", false)
        compare(state.system.pathToCopy, "")
        // Asked again, it shows again.
        mouseClick(item(row, "reveal"))
        tryCompare(dialog, "opened", true)
    }
}
