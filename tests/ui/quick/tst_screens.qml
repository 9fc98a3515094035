// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Vastrel
import VastrelTest

// The window on the screens people have: a 1366×768 laptop and a 1280×720 screen, each with a 32 px
// panel, at scale 1 and 1.25, in English and German. The first size fits the room the screen leaves,
// the minimum is no taller than 560 px, and every control is reached with Tab and lies in sight when
// it has the focus. (The suite also runs this file with QT_SCALE_FACTOR=1.25, so the same rooms are
// drawn at that scale too.)
ViewCase {
    name: "Screens"

    Component {
        id: mainComponent
        Main {}
    }

    readonly property int panel: 32
    readonly property int titleBar: 38

    function test_fits_data() {
        const cases = []
        for (const screen of [{ w: 1366, h: 768 }, { w: 1280, h: 720 }])
            for (const scale of [1, 1.25])
                for (const language of ["", "de"])
                    cases.push({ tag: screen.w + "x" + screen.h + " at " + scale + (language ? " German" : " English"),
                                 w: screen.w, h: screen.h, scale: scale, language: language })
        return cases
    }

    // Whether `target` lies whole inside the window and inside every clipping item above it.
    function inSight(target, window) {
        const r = target.mapToItem(null, 0, 0, target.width, target.height)
        if (r.x < -0.5 || r.y < -0.5 || r.x + r.width > window.width + 0.5 || r.y + r.height > window.height + 0.5)
            return false
        for (let p = target.parent; p; p = p.parent) {
            if (!p.clip) continue
            const c = p.mapToItem(null, 0, 0, p.width, p.height)
            if (r.y < c.y - 0.5 || r.y + r.height > c.y + c.height + 0.5) return false
        }
        return true
    }

    function controlName(focused) {
        for (let p = focused; p; p = p.parent) if (p.objectName) return p.objectName
        return "(unnamed)"
    }

    // Tabs round the whole focus chain; every control that takes the focus must be in sight.
    function tabRound(window, where) {
        const seen = []
        let first = null
        for (let i = 0; i < 200; ++i) {
            keyClick(Qt.Key_Tab)
            const focused = window.activeFocusItem
            if (!focused) continue
            if (focused === first) return seen
            if (!first) first = focused
            // A control out of sight may be on its way in: the frame that scrolls it is waited for.
            if (!inSight(focused, window)) {
                waitForRendering(window.contentItem)
                tryVerify(() => inSight(focused, window), 2000, where + ": " + controlName(focused) + " is out of sight")
            }
            seen.push(controlName(focused))
        }
        return seen
    }

    function test_fits(data) {
        if (data.language) verify(Fixture.useLanguage(data.language), "the translation loads")
        const room = Qt.rect(0, 0, data.w / data.scale, (data.h - panel) / data.scale - titleBar)
        // A small home with something in many categories, so both panes are full of rows and chips.
        const files = {}
        for (const file of [".cache/pip/http-v2/a/wheel", ".cache/thumbnails/large/t.png", ".npm/_cacache/pack",
                            ".gradle/caches/modules-2/files.jar", ".cargo/registry/cache/index/tokio.crate",
                            "go/pkg/mod/cache/download/x.zip", ".cache/go-build/ab/d", ".m2/repository/a.jar",
                            ".local/share/Trash/files/report.pdf", "Downloads/tool_1.0_amd64.deb",
                            "src/shop/package.json", "src/shop/node_modules/react/index.js",
                            ".cache/google-chrome/Default/Cache/Cache_Data/data_1", ".config/Code/Cache/Cache_Data/d"])
            files[file] = 20000
        const state = Fixture.makeState({ catalogue: "home", emptyHome: true, accessGate: false, mode: "Normal",
                                          files: files })
        const window = createTemporaryObject(mainComponent, null, { appState: state, screenRoom: room })
        tryCompare(window, "visible", true)
        verify(window.minimumHeight <= 560, "minimum height " + window.minimumHeight)
        verify(window.minimumHeight <= room.height && window.minimumWidth <= room.width, "the minimum fits")
        verify(window.width <= room.width && window.height <= room.height,
               "first size " + window.width + "x" + window.height + " in " + room.width + "x" + room.height)
        activate(window)
        scanned(state)
        waitForRendering(window.contentItem)

        for (const mode of ["Normal", "Advanced"]) {
            state.mode = mode
            tryVerify(() => item(window.contentItem, mode === "Normal" ? "normalPane" : "advancedPane").x === 0)
            // The pane going out keeps its controls in the Tab chain until it has faded.
            tryVerify(() => !item(window.contentItem, mode === "Normal" ? "advancedPane" : "normalPane").visible)
            for (const name of ["freeUp", "rescan", "modePicker"])
                verify(inSight(item(window.contentItem, name), window), mode + ": " + name + " is in sight")
            const reached = tabRound(window, mode)
            for (const name of ["freeUp", "rescan", "modeNormal", "modeAdvanced"])
                verify(reached.indexOf(name) >= 0, mode + ": " + name + " is reached with Tab: " + reached.join(", "))
            if (mode === "Advanced") {
                verify(reached.indexOf("row-pip") >= 0, "the rows are reached: " + reached.join(", "))
                // Descriptions are read whole: none is cut.
                const cut = []
                const visit = i => {
                    if (!i) return
                    if (i.objectName === "rowDetail" && i.truncated) cut.push(i.text)
                    for (let k = 0; k < i.children.length; ++k) visit(i.children[k])
                }
                visit(window.contentItem)
                compare(cut, [], "descriptions cut")
            }
        }
    }
}
