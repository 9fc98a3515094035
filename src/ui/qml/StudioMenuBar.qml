// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vastrel

// File, Clean, Access (where the system has an access gate) and Help menus. Their shortcuts work wherever the focus is in the window; where an
// action can do nothing now, the state decides that itself.
MenuBar {
    id: bar
    required property AppState appState
    signal showRequested()
    signal quitRequested()

    // The menus take their colours from the system palette, as the rest of the window does.
    palette.window: StudioPalette.system.window
    palette.windowText: StudioPalette.system.windowText
    palette.base: StudioPalette.system.base
    palette.text: StudioPalette.system.text
    palette.button: StudioPalette.system.button
    palette.buttonText: StudioPalette.system.buttonText
    palette.highlight: StudioPalette.system.highlight
    palette.highlightedText: StudioPalette.system.highlightedText

    StudioMenu {
        title: qsTr("&File")
        Action {
            objectName: "showAction"
            text: qsTr("Show %1").arg(qsTr("Vastrel Studio"))
            shortcut: "Ctrl+Shift+1"
            onTriggered: bar.showRequested()
        }
        MenuSeparator {}
        Action {
            objectName: "quitAction"
            text: qsTr("&Quit")
            // Spelled out: a platform theme may bind nothing to the standard Quit key (qt6ct does).
            shortcut: "Ctrl+Q"
            onTriggered: bar.quitRequested()
        }
    }
    StudioMenu {
        title: qsTr("&Clean")
        Action {
            objectName: "rescanAction"
            text: qsTr("Rescan")
            shortcut: "Ctrl+R"
            onTriggered: if (bar.appState.system.hasAccess) bar.appState.startup()
        }
        Action {
            objectName: "freeUpAction"
            text: qsTr("Free Up")
            shortcut: "Ctrl+Return"
            onTriggered: bar.appState.cleanRun.freeUp()
        }
        MenuSeparator {}
        // The selection is Advanced mode's: Normal cleans its own safe set.
        Action {
            objectName: "selectAllAction"
            text: qsTr("Select All")
            shortcut: "Ctrl+A"
            enabled: bar.appState.mode === "Advanced"
            onTriggered: bar.appState.selectAll(true)
        }
        Action {
            objectName: "selectNoneAction"
            text: qsTr("Select None")
            shortcut: "Ctrl+D"
            enabled: bar.appState.mode === "Advanced"
            onTriggered: bar.appState.selectAll(false)
        }
        MenuSeparator {}
        Action {
            objectName: "keptItemsAction"
            text: qsTr("Kept Items…")
            onTriggered: bar.appState.keeps.items.open()
        }
        MenuSeparator {}
        Action {
            objectName: "freeMemoryAction"
            text: qsTr("Free RAM")
            shortcut: "Ctrl+M"
            onTriggered: bar.appState.memory.freeMemory()
        }
        MenuSeparator {}
        StudioMenu {
            title: qsTr("Mode")
            Repeater {
                // The state's mode names, shown translated.
                model: [QT_TR_NOOP("Normal"), QT_TR_NOOP("Advanced")]
                StudioMenuItem {
                    required property string modelData
                    text: qsTr(modelData)
                    checkable: true
                    checked: bar.appState.mode === modelData
                    onTriggered: {
                        bar.appState.mode = modelData
                        checked = Qt.binding(() => bar.appState.mode === modelData)
                    }
                }
            }
        }
        Action {
            objectName: "toggleModeAction"
            text: qsTr("Toggle Advanced Mode")
            shortcut: "Ctrl+Shift+A"
            onTriggered: bar.appState.toggleMode()
        }
    }
    // Only where the system keeps apps out of folders until allowed; Linux has no such gate.
    Component.onCompleted: if (!appState.system.accessGate) removeMenu(accessMenu)
    StudioMenu {
        id: accessMenu
        objectName: "accessMenu"
        title: qsTr("Access")
        Action {
            objectName: "fullDiskAccessAction"
            text: qsTr("Full Disk Access…")
            onTriggered: bar.appState.system.openFullDiskAccessSettings()
        }
    }
    StudioMenu {
        title: qsTr("&Help")
        Action {
            objectName: "aboutAction"
            text: qsTr("About %1").arg(qsTr("Vastrel Studio"))
            onTriggered: aboutDialog.open()
        }
    }

    // F10 opens the first menu, as on every desktop; the arrow keys then move along the bar.
    Shortcut {
        objectName: "menuBarKey"
        sequence: "F10"
        onActivated: (bar.itemAt(0) as MenuBarItem).triggered()
    }

    AboutDialog {
        id: aboutDialog
        parent: Overlay.overlay
    }
}
