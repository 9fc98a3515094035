// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Vastrel
import VastrelTest

// The window as it runs on Linux: the real catalogue on a Linux-shaped home, no access gate. Nothing
// names another system, and no category that cannot hold anything here is shown or counted.
ViewCase {
    name: "LinuxWindow"

    Component {
        id: mainComponent
        Main {}
    }

    readonly property var notHere: ["derived", "devicesupport", "archives", "xcodecaches", "simcaches",
        "unavailablesims", "eraseallsims", "runtimes", "usercaches", "iosbackups", "maildownloads", "logs",
        "darwincache", "tmsnapshots"]
    readonly property var otherSystems: /\bMac\b|macOS|Finder|System Settings|Safari|iCloud|Apple Mail|App Store|Time Machine|\/var\/folders|Library\//

    // Every text shown below `root`, by item.
    function shownTexts(root) {
        const texts = []
        const visit = item => {
            if (!item || !item.visible) return
            if (typeof item.text === "string" && item.text.length > 0) texts.push(item.text)
            if (item.children) for (let i = 0; i < item.children.length; ++i) visit(item.children[i])
        }
        visit(root)
        return texts
    }

    function expectNoOtherSystem(texts, where) {
        for (const text of texts) verify(!otherSystems.test(text), where + " shows: " + text)
    }

    // A home with pip's cache and a Trash, on a system with a temporary folder: the categories whose
    // folders and tools are not here are neither shown nor counted, in either mode.
    function test_onlyCategoriesHereInBothModes() {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, accessGate: false, mode: "Advanced",
                                          files: { ".cache/pip/http-v2/a/wheel": 20000,
                                                   ".local/share/Trash/files/old.txt": 1000 } })
        const view = showState(scanned(state))
        const absent = ["swiftpm", "gradle", "android", "buildfolders", "npm", "brew", "cargo", "go", "maven",
                        "containers", "unusedimages", "browsers", "electron", "installers", "flatpakunused",
                        "externaltrash", "syscaches", "syslogs", "journal", "flatpaksystem", "snapdisabled",
                        "coredumps"]
        for (const id of notHere.concat(absent)) {
            verify(!findChild(view, "row-" + id), "row " + id)
            verify(!findChild(view, "chip-" + id), "chip " + id)
        }
        for (const id of ["dotcache", "pip", "trash", "darwintemp"]) verify(findChild(view, "row-" + id), "row " + id)
        verify(!findChild(view, "group-Xcode"), "the Xcode group is gone")
        for (const group of ["Developer Tools", "System", "Deep Clean"]) verify(findChild(view, "group-" + group), group)
        compare(state.figures.visibleCount, 4)
        compare(item(view, "selectionCount").text, state.figures.visibleSelectedCount + " of 4 selected")
        expectNoOtherSystem(shownTexts(view), "Advanced")
        mouseClick(item(view, "modeNormal"))
        tryVerify(() => item(view, "normalPane").visible)
        expectNoOtherSystem(shownTexts(view), "Normal")
    }

    function test_scanAndCleanStatesSpeakOfTheComputer() {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, accessGate: false })
        const view = showState(state)
        Fixture.hold("scan")
        state.startup()
        compare(item(view, "subtitle").text, "Scanning your computer…")
        Fixture.release("scan")
        tryVerify(() => !state.isScanning, 5000, "the scan ends")
        tryVerify(() => shownTexts(view).includes("Your computer is already clean"), 5000, "the empty home reads clean")
        expectNoOtherSystem(shownTexts(view), "after the scan")
        verify(!state.toasts.toast, "no first-run message about folders on a system that asks none")
    }

    // At the window's default and minimum sizes, in German as in English, no category name is cut short.
    function test_noNameCut_data() {
        const cases = []
        for (const size of ["default", "minimum"])
            for (const language of [{ name: "English", code: "" }, { name: "German", code: "de" }])
                cases.push({ tag: language.name + " at the " + size + " size", language: language.code,
                             minimum: size === "minimum" })
        return cases
    }
    function test_noNameCut(data) {
        if (data.language) verify(Fixture.useLanguage(data.language), "the translation loads")
        const state = Fixture.makeState({ catalogue: "home", accessGate: false, mode: "Normal" })
        const window = createTemporaryObject(mainComponent, null, { appState: state })
        tryCompare(window, "visible", true)
        if (data.minimum) {
            window.width = window.minimumWidth
            window.height = window.minimumHeight
            tryCompare(window, "width", window.minimumWidth)
        }
        scanned(state)
        if (data.language) verify(item(window.contentItem, "subtitle").text.indexOf("gefunden") >= 0, "German is shown")
        const cut = (root, name) => {
            const names = []
            const visit = item => {
                if (!item) return
                if (item.objectName === name && item.visible && item.truncated) names.push(item.text)
                if (item.children) for (let i = 0; i < item.children.length; ++i) visit(item.children[i])
            }
            visit(root)
            return names
        }
        // The title's words end before the mode picker starts.
        const titleClear = () => {
            const title = item(window.contentItem, "title")
            let wordsWidth = 0
            for (let i = 0; i < title.children.length; ++i) {
                const line = title.children[i]
                if (line.text === title.text) wordsWidth = Math.max(wordsWidth, line.contentWidth)
            }
            const picker = item(window.contentItem, "modePicker")
            return title.mapToItem(null, wordsWidth, 0).x <= picker.mapToItem(null, 0, 0).x
        }
        waitForRendering(window.contentItem)
        compare(cut(window.contentItem, "chipName"), [], "chips cut in Normal")
        verify(titleClear(), "the title runs under the mode picker in Normal")
        state.mode = "Advanced"
        tryVerify(() => item(window.contentItem, "advancedPane").visible)
        waitForRendering(window.contentItem)
        compare(cut(window.contentItem, "rowName"), [], "names cut in Advanced")
        verify(titleClear(), "the title runs under the mode picker in Advanced")
    }

    function test_noAccessMenuOrBannerWithoutAGate() {
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, accessGate: false })
        const window = createTemporaryObject(mainComponent, null, { appState: state })
        tryCompare(window, "visible", true)
        const bar = window.menuBar
        for (let i = 0; i < bar.count; ++i) {
            const menu = bar.menuAt(i)
            verify(menu.title !== "Access", "an Access menu")
            for (let j = 0; j < menu.count; ++j) {
                const entry = menu.itemAt(j)
                if (entry && entry.text) expectNoOtherSystem([entry.text], menu.title)
            }
        }
        verify(state.system.fullDiskAccess, "nothing is held back")
        const banner = findChild(window.contentItem, "fullDiskAccessBanner")
        verify(!banner || !banner.visible, "no Full Disk Access banner")
    }
}
