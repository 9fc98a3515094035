// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vastrel

// Asked before a Free Up that takes a category marked CAUTION or ADVANCED: names each with its figure
// and a way into its review; nothing is removed until Free Up here.
Dialog {
    id: sheet
    required property AppState appState

    objectName: "confirmFreeUpSheet"
    title: qsTr("Review before removing")
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(660, parent.width - 60) : 660
    leftPadding: 16
    rightPadding: 16
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
    palette.window: StudioPalette.system.window
    palette.windowText: StudioPalette.system.windowText
    palette.base: StudioPalette.system.base
    palette.text: StudioPalette.system.text
    palette.button: StudioPalette.system.button
    palette.buttonText: StudioPalette.system.buttonText
    palette.highlight: StudioPalette.system.highlight
    palette.highlightedText: StudioPalette.system.highlightedText
    header: Label {
        objectName: "confirmTitle"
        text: sheet.title
        padding: 16
        bottomPadding: 4
        font.pixelSize: Typography.title2
        font.weight: Font.Bold
        color: StudioPalette.primary
        elide: Text.ElideRight
    }

    onOpened: cancel.forceActiveFocus()
    // Closed any other way than Free Up, the clean that waited is dropped.
    onClosed: appState.cleanRun.cancelFreeUp()

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Label {
            objectName: "confirmExplanation"
            Layout.fillWidth: true
            text: qsTr("These categories may hold items you still need. Nothing is removed until you choose Free Up.")
            color: StudioPalette.secondary
            wrapMode: Text.Wrap
        }

        // Scrolls only when the window is too low for every row.
        ListView {
            objectName: "confirmList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, sheet.parent ? sheet.parent.height - 260 : contentHeight)
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            model: sheet.appState.cleanRun.awaiting
            delegate: RowLayout {
                id: entry
                required property var modelData
                objectName: "confirmRow-" + modelData.id
                width: ListView.view.width
                spacing: 10
                Text {
                    Layout.fillWidth: true
                    text: entry.modelData.name
                    wrapMode: Text.Wrap  // a long name (German) is read whole
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: StudioPalette.primary
                }
                // The row's badges, in a column of their own so the figures line up.
                Row {
                    Layout.preferredWidth: 140
                    spacing: 6
                    Badge {
                        visible: entry.modelData.caution
                        text: qsTr("CAUTION")
                        tone: StudioPalette.orange
                    }
                    Badge {
                        visible: entry.modelData.advancedOnly
                        text: qsTr("ADVANCED")
                        tone: StudioPalette.blue
                    }
                }
                Text {
                    objectName: "confirmSize"
                    Layout.preferredWidth: 80
                    horizontalAlignment: Text.AlignRight
                    text: sheet.appState.formatBytes(entry.modelData.bytes)
                    font.pixelSize: 13
                    color: StudioPalette.primary
                }
                Button {
                    objectName: "confirmReview"
                    text: qsTr("Review items")
                    Accessible.name: text + ", " + entry.modelData.name
                    onClicked: sheet.appState.review.open(entry.modelData.id)
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "confirmFreeUp"
            enabled: !sheet.appState.cleanRun.isCleaning && !sheet.appState.isScanning
            text: qsTr("Free Up %1").arg(sheet.appState.formatBytes(sheet.appState.figures.reclaimableBytes))
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole // qmllint disable type
            onClicked: {
                sheet.appState.cleanRun.confirmFreeUp()
                sheet.close()
            }
        }
        Button {
            id: cancel
            objectName: "confirmCancel"
            text: qsTr("Cancel")
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }
}
