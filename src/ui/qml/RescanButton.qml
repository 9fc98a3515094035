// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vastrel

// Scans again; the arrow turns for as long as a scan runs.
AbstractButton {
    id: button
    required property AppState appState
    objectName: "rescan"
    enabled: !appState.isScanning && !appState.cleanRun.isCleaning
    text: appState.isScanning ? qsTr("Scanning…") : qsTr("Rescan")
    focusPolicy: Qt.StrongFocus
    topPadding: 8
    bottomPadding: 8
    font.pixelSize: 13
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    onClicked: if (appState.system.hasAccess) appState.startup()

    background: Rectangle {
        radius: 8
        color: button.hovered ? StudioPalette.tint(StudioPalette.primary, 0.05) : "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: StudioPalette.blue
    }
    contentItem: ArrowLabel {
        text: button.text
        font: button.font
        spinning: button.appState.isScanning
    }

    // The content as a component of its own, so the button's deferred content item needs no ids.
    component ArrowLabel: Item {
        id: label
        property string text
        property font font
        property bool spinning: false
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Symbol {
                id: arrow
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.clockwise"
                size: 13
                color: StudioPalette.secondary
                RotationAnimator on rotation {
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                    running: label.spinning
                    onRunningChanged: if (!running) settle.start()
                }
                RotationAnimator {
                    id: settle
                    target: arrow
                    to: 0
                    direction: RotationAnimator.Shortest
                    duration: 250
                }
            }
            FadeText {
                anchors.verticalCenter: parent.verticalCenter
                text: label.text
                font: label.font
                color: StudioPalette.secondary
            }
        }
    }
}
