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
    // Where the window may lie: its screen's room less its frame. A view test gives the room of the
    // screen it stands for.
    property rect screenRoom: ScreenRoom.availableTo(window)

    width: 1000
    height: 760 + menuBar.implicitHeight
    // Down to a laptop's screen at a large scale factor: the sidebar's panels and the lists scroll.
    minimumWidth: 900
    minimumHeight: 480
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
    // The designed size, or the screen's room where it has less.
    Component.onCompleted: {
        if (screenRoom.width > 0 && screenRoom.height > 0) {
            width = Math.max(minimumWidth, Math.min(width, screenRoom.width))
            height = Math.max(minimumHeight, Math.min(height, screenRoom.height))
        }
        showWindow()
    }
}
