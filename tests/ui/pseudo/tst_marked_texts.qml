// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vastrel
import VastrelTest
import "../quick"

// Under the pseudo-translation every translatable text starts with the marker. A visible text or
// accessible name without it, and not made only of data (sizes, numbers, what a failure reports),
// was never marked for translation or is looked up under the wrong context. The category names,
// details and groups are translated too, so they carry the marker like every other text.
ViewCase {
    id: markedCase
    name: "MarkedTexts"

    readonly property string marker: "\u27e6"

    // Texts known to be shown unmarked, each until the file named fixes it. They are reported as
    // warnings; an entry that no longer matches anything fails the run, so the list only shrinks.
    readonly property var knownUnmarked: []
    property var knownSeen: ({})

    Component {
        id: menuBarComponent
        StudioMenuBar {}
    }

    // The real catalogue, whose texts are translated like the views', on a small home where
    // categories of several groups find something (a generated home is gigabytes per case).
    readonly property var homeFiles: [
        ".cache/google-chrome/Default/Cache/Cache_Data/data_1",
        "src/shop/package.json",
        "src/shop/node_modules/react/index.js",
        ".npm/_cacache/content-v2/pack",
        ".gradle/caches/modules-2/files.jar",
        ".cache/com.example.app/cache.db",
        ".local/share/Trash/files/old-report.pdf",
        "Downloads/tool_1.0_amd64.deb",
    ]
    function showOnHome(options, fresh) {
        const files = {}
        for (const file of homeFiles) files[file] = 2000000
        const state = Fixture.makeState(Object.assign({ catalogue: "home", emptyHome: true, files: files }, options))
        if (!fresh) scanned(state)
        return showState(state)
    }

    // What is left of `text` once the data in it is taken out; letters left over are words.
    function unmarked(text, data) {
        if (text.indexOf(marker) >= 0) return false
        let rest = text
        for (const d of data) rest = rest.split(d).join(" ")
        rest = rest.replace(/Zero KB|\d+([.,]\d+)?\s*(bytes|KB|MB|GB|TB|PB)?/g, " ")
        return /[A-Za-z\u00c0-\u024f]{2,}/.test(rest)
    }

    function visibleTexts(root) {
        const found = []
        const walk = item => {
            if (!item.visible || item.opacity === 0) return
            const isSymbol = item.font !== undefined && item.font.family === "Material Icons"
            if (typeof item.text === "string" && item.text !== "" && !isSymbol)
                found.push({ text: item.text, where: item.objectName || String(item) })
            const spoken = item.Accessible.name
            if (spoken) found.push({ text: spoken, where: "accessible name of " + (item.objectName || String(item)) })
            for (let i = 0; i < item.children.length; ++i) walk(item.children[i])
        }
        walk(root)
        return found
    }

    // `allowKnown`: whether the window's known unmarked texts are let through.
    function checkMarked(found, data, allowKnown) {
        verify(found.length > 0, "texts were found")
        const bad = []
        for (const f of found.filter(f => unmarked(f.text, data))) {
            const known = !allowKnown ? -1 : knownUnmarked.findIndex(k => k.pattern.test(f.text))
            if (known < 0) {
                bad.push("\"" + f.text + "\" (" + f.where + ")")
            } else if (!knownSeen[known]) {
                knownSeen[known] = true
                warn("known unmarked text \"" + f.text + "\": " + knownUnmarked[known].where)
            }
        }
        verify(bad.length === 0, "not marked for translation: " + bad.join(", "))
    }

    function cleanupTestCase() {
        const stale = knownUnmarked.filter((k, i) => !knownSeen[i]).map(k => k.where)
        verify(stale.length === 0, "fixed, remove from knownUnmarked: " + stale.join("; "))
    }

    function test_windowTexts_data() {
        return [
            { tag: "normal", options: { mode: "Normal" } },
            { tag: "advanced", options: { mode: "Advanced" } },
            { tag: "access prompt", options: { sandboxed: true }, fresh: true },
            { tag: "full disk access banner", options: { fullDiskAccess: false } },
            { tag: "scanning", options: { mode: "Advanced" }, fresh: true, hold: "scan",
              act: state => state.startup() },
            { tag: "cleaning", options: {}, hold: "clean", act: state => state.cleanRun.freeUp() },
            { tag: "purging", options: {}, hold: "purge", act: state => state.memory.freeMemory() },
            { tag: "clean result", options: {}, act: state => state.cleanRun.freeUp(), toast: true },
            { tag: "clean failure", options: { cleanFailure: true }, act: state => state.cleanRun.freeUp(), toast: true,
              data: ["locked.db"] },
            { tag: "purge failure", options: { purgeFailure: "No agent" }, act: state => state.memory.freeMemory(), toast: true,
              data: ["No agent"] },
        ]
    }
    function test_windowTexts(data) {
        const view = showOnHome(data.options, data.fresh)
        if (data.hold) Fixture.hold(data.hold)
        if (data.act) data.act(view.appState)
        if (data.toast) tryVerify(() => findChild(view, "toast") !== null, 5000, "a message shows")
        wait(50)
        const texts = visibleTexts(view)
        checkMarked(texts, data.data || [], true)
    }

    function menuTexts(menu, found) {
        found.push({ text: menu.title, where: "menu" })
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i)
            if (entry.subMenu) menuTexts(entry.subMenu, found)
            else if (entry.text) found.push({ text: entry.text, where: entry.objectName || "menu item" })
        }
    }
    function test_menusAndAbout() {
        const state = Fixture.makeState({})
        const bar = createTemporaryObject(menuBarComponent, markedCase, { appState: state })
        const found = []
        for (let i = 0; i < bar.count; ++i) menuTexts(bar.menuAt(i), found)
        checkMarked(found, [])

        const about = findChild(bar, "aboutDialog")
        verify(about, "the About dialog")
        about.open()
        tryCompare(about, "opened", true)
        const shown = [{ text: about.title, where: "About title" }]
            .concat(visibleTexts(about.contentItem), visibleTexts(about.footer))
        checkMarked(shown, [])
        about.close()
    }
}
