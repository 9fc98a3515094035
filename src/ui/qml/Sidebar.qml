// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vastrel

// The left column: product header, disk gauge with its celebration, memory and browser panels,
// and the two big actions.
Item {
    id: sidebar
    required property AppState appState
    clip: true

    // Short of room (a laptop's screen, a large scale factor) the header comes up and the panels scroll
    // behind the two actions, which always stay in view.
    readonly property bool compact: height < 700

    Flickable {
        id: panels
        objectName: "sidebarPanels"
        anchors.top: parent.top
        anchors.bottom: actions.top
        anchors.bottomMargin: 10
        width: parent.width
        contentWidth: width
        contentHeight: upper.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        ScrollBar.vertical: ScrollBar { policy: panels.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        ColumnLayout {
            id: upper
            x: 22
            width: panels.width - 44
            spacing: sidebar.compact ? 12 : 18

            Column {
                objectName: "header"
                Layout.topMargin: sidebar.compact ? 14 : 44
                spacing: 3
                Text {
                    text: qsTr("Vastrel")
                    font.pixelSize: 20
                    font.bold: true
                    color: StudioPalette.primary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    text: qsTr("STUDIO EDITION")
                    font.pixelSize: 9
                    font.bold: true
                    font.letterSpacing: 1.8
                    color: StudioPalette.secondary
                }
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: gauge.implicitHeight
                SparkleBurst {
                    objectName: "burst"
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -23
                    width: 1
                    height: 1
                    trigger: sidebar.appState.cleanRun.celebration
                    count: 8
                }
                DiskGauge {
                    id: gauge
                    anchors.fill: parent
                    appState: sidebar.appState
                }
            }

            RAMPanel {
                Layout.fillWidth: true
                appState: sidebar.appState
            }
            BrowserPanel {
                Layout.fillWidth: true
                appState: sidebar.appState
            }
        }
    }

    // A control reached with Tab scrolls into view.
    FocusInSight {
        flickable: panels
    }

    Column {
        id: actions
        objectName: "sidebarActions"
        x: 22
        width: parent.width - 44
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        spacing: 10
        FreeUpButton {
            width: parent.width
            appState: sidebar.appState
        }
        RescanButton {
            width: parent.width
            appState: sidebar.appState
        }
    }
}
