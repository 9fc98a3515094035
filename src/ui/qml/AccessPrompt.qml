// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vastrel

// Asks once for the home folder while the application may not read it. Return presses the button.
Item {
    id: prompt
    required property AppState appState
    property bool shown: true

    function grant() {
        appState.system.requestAccess()
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: prompt.shown && prompt.visible
        onActivated: prompt.grant()
    }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -20
        width: Math.min(parent.width - 56, 460)
        spacing: 18

        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "folder.badge.person.crop"
            size: 40
            gradient: true
        }
        Column {
            width: parent.width
            spacing: 6
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("One-time permission")
                font.pixelSize: 20
                font.bold: true
                color: StudioPalette.primary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 420)
                text: prompt.appState.platformText("accessWhy")
                font.pixelSize: Typography.callout
                color: StudioPalette.secondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        PrimaryButton {
            id: grantButton
            objectName: "grantAccess"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Grant Access…")
            symbol: "lock.open"
            fontSize: 14
            horizontalPadding: 22
            verticalPadding: 11
            onClicked: prompt.grant()
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 420)
            text: prompt.appState.platformText("accessRevoke")
            font.pixelSize: Typography.caption2
            color: StudioPalette.tertiary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
