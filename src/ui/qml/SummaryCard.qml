// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Qt5Compat.GraphicalEffects
import Vastrel

// How much a normal clean frees right now, with the Trash that empties as it does.
Item {
    id: card
    required property AppState appState
    // Nothing is called clean before it was measured: until then, and while a scan runs, it looks.
    readonly property string headline: !appState.figures.totalKnown ? qsTr("Looking around…")
        : appState.figures.reclaimableBytes > 0
            ? qsTr("%1 can go right now").arg(appState.formatBytes(appState.figures.reclaimableBytes))
        : card.appState.platformText("alreadyClean")

    implicitHeight: row.implicitHeight + 44

    Card {
        anchors.fill: parent
        highlight: card.appState.cleanRun.isCleaning
    }
    Row {
        id: row
        x: 22
        y: 22
        width: parent.width - 44
        spacing: 22

        Item {
            id: icon
            width: 84
            height: 84
            anchors.verticalCenter: parent.verticalCenter
            GradientRect {
                anchors.fill: parent
                radius: width / 2
                opacity: 0.15
            }
            GradientRect {
                anchors.centerIn: parent
                width: 64
                height: 64
                radius: width / 2
                opacity: 0.25
            }
            Symbol {
                objectName: "sparkles"
                anchors.centerIn: parent
                name: "sparkles"
                size: 28
                weight: Font.DemiBold
                gradient: true
                opacity: card.appState.cleanRun.isCleaning ? 1 : 0
                scale: card.appState.cleanRun.isCleaning ? 1 : 0.01
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
                Behavior on scale { NumberAnimation { duration: 200 } }
                SequentialAnimation on opacity {
                    running: card.appState.cleanRun.isCleaning
                    loops: Animation.Infinite
                    NumberAnimation { to: 0.4; duration: 500; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: 1; duration: 500; easing.type: Easing.InOutQuad }
                }
            }
            Item {
                anchors.centerIn: parent
                width: 64
                height: 64
                opacity: card.appState.cleanRun.isCleaning ? 0 : 1
                scale: card.appState.cleanRun.isCleaning ? 0.01 : 1
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
                Behavior on scale { NumberAnimation { duration: 200 } }
                SystemTrashIcon {
                    id: trash
                    objectName: "trashIcon"
                    anchors.fill: parent
                    full: card.appState.figures.reclaimableBytes > 0 || !card.appState.figures.totalKnown
                    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software  // a shadow needs a GPU renderer
                    layer.effect: DropShadow {
                        verticalOffset: 4
                        radius: 8
                        samples: 17
                        color: Qt.rgba(0, 0, 0, 0.25)
                    }
                }
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - icon.width - row.spacing
            spacing: 6
            FadeText {
                objectName: "headline"
                width: parent.width
                text: card.headline
                font.pixelSize: 20
                font.bold: true
                color: StudioPalette.primary
                Accessible.role: Accessible.Heading
            }
            Text {
                width: parent.width
                text: card.appState.platformText("normalPromise")
                font.pixelSize: Typography.callout
                color: StudioPalette.secondary
                wrapMode: Text.WordWrap
            }
        }
    }
}
