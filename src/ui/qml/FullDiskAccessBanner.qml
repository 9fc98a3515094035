// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vastrel

// Shown while Full Disk Access is off: a way to the settings and a re-check.
Item {
    id: banner
    required property AppState appState
    implicitHeight: row.implicitHeight + 24

    Card {
        anchors.fill: parent
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            radius: 8
            color: StudioPalette.tint(StudioPalette.primary, 0.06)
            Symbol {
                anchors.centerIn: parent
                name: "lock.shield"
                size: 15
                weight: Font.DemiBold
                gradient: true
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Text {
                text: qsTr("Full Disk Access is off")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: StudioPalette.primary
            }
            Text {
                width: parent.width
                text: qsTr("Safari, Mail and iPhone backup caches stay hidden until you allow Vastrel Studio in System Settings. Everything else works now.")
                font.pixelSize: Typography.caption
                color: StudioPalette.secondary
                wrapMode: Text.WordWrap
            }
        }
        Item { Layout.minimumWidth: 8 }
        SecondaryButton {
            objectName: "openSettings"
            text: qsTr("Open System Settings")
            onClicked: banner.appState.system.openFullDiskAccessSettings()
        }
        AbstractButton {
            id: recheck
            objectName: "recheckAccess"
            implicitWidth: 22
            implicitHeight: 22
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Check again")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Check again")
            ToolTip.delay: 500
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: banner.appState.system.recheckFullDiskAccess()
            background: Rectangle {
                radius: 6
                color: "transparent"
                border.width: recheck.visualFocus ? 2 : 0
                border.color: StudioPalette.blue
            }
            contentItem: Symbol {
                name: "arrow.clockwise"
                size: 11
                weight: Font.DemiBold
                color: StudioPalette.secondary
            }
        }
    }
}
