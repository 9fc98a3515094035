// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vastrel

// The one main window. Each time it is shown with home access, the warm-up and a full scan start.
ApplicationWindow {
    id: window
    required property AppState appState

    objectName: "main"
    title: qsTr("Vastrel Studio")
    width: 1000
    height: 760 + menuBar.implicitHeight
    minimumWidth: 900
    minimumHeight: 720 + menuBar.implicitHeight
    visible: false
    color: StudioPalette.windowBackground

    menuBar: StudioMenuBar {
        appState: window.appState
        onShowRequested: window.showWindow()
        onQuitRequested: window.close()
    }

    // Ctrl+Enter on the keypad frees up as Ctrl+Return does.
    Shortcut {
        sequence: "Ctrl+Enter"
        onActivated: window.appState.cleanRun.freeUp()
    }

    ContentView {
        objectName: "content"
        anchors.fill: parent
        appState: window.appState
    }

    function showWindow() {
        show()
        raise()
        requestActivate()
    }
    // The first scan starts once the first frame is on screen: its walkers would otherwise take
    // every core while the window draws itself for the first time.
    property bool drawn: false
    onFrameSwapped: if (!drawn) {
        drawn = true
        if (visible && appState.system.hasAccess) appState.startup()
    }
    onVisibleChanged: if (visible && drawn && appState.system.hasAccess) appState.startup()
    Component.onCompleted: showWindow()
}
