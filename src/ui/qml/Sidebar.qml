// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Vastrel

// The left column: product header, disk gauge with its celebration, memory and browser panels,
// and the two big actions.
Item {
    id: sidebar
    required property AppState appState
    clip: true

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        spacing: 18

        Column {
            objectName: "header"
            Layout.topMargin: 44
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

        Item { Layout.fillHeight: true }

        Column {
            Layout.fillWidth: true
            Layout.bottomMargin: 20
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
}
