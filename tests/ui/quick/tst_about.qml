// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Vastrel
import VastrelTest

ViewCase {
    name: "About"

    Component {
        id: mainComponent
        Main {}
    }

    function test_helpMenuOpensAboutWithVersionAndLicence() {
        Qt.application.version = "9.8.7"
        const state = Fixture.makeState({})
        const window = createTemporaryObject(mainComponent, null, { appState: state })
        tryCompare(window, "visible", true)
        activate(window)
        const bar = window.menuBar
        const help = bar.menuAt(bar.count - 1)
        compare(help.title, "&Help")
        const entry = help.itemAt(0)
        compare(entry.text, "About Vastrel Studio")
        entry.action.trigger()

        const about = findChild(window.contentItem.parent, "aboutDialog") || findChild(bar, "aboutDialog")
        verify(about, "the About dialog")
        tryCompare(about, "opened", true)
        compare(findChild(about.contentItem, "aboutVersion").text, "Version 9.8.7")
        compare(findChild(about.contentItem, "aboutLicence").text, "Licence: GPL-3.0-or-later")
        verify(findChild(about.contentItem, "aboutSummary").text.length > 40, "a line on what it does")

        // The one control is reachable with Tab, named, and closes the dialog with Space.
        const close = findChild(about.footer, "aboutClose")
        for (let i = 0; i < 5 && !close.activeFocus; ++i) keyClick(Qt.Key_Tab)
        verify(close.activeFocus, "Close is reachable with Tab")
        compare(close.Accessible.name, "Close")
        keyClick(Qt.Key_Space)
        tryCompare(about, "visible", false)
    }
}
