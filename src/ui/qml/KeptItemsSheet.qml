// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vastrel

// The paths the user keeps, as the keep file lists them, each with what it holds now and a way to
// forget it, so a clean may remove it again.
Dialog {
    id: sheet
    required property AppState appState
    property string refusal  // why the last forget from this window was refused

    objectName: "keptItemsSheet"
    title: qsTr("Kept Items")
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(680, parent.width - 60) : 680
    height: parent ? Math.min(480, parent.height - 40) : 480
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
        text: sheet.title
        padding: 16
        bottomPadding: 4
        font.pixelSize: Typography.title2
        font.weight: Font.Bold
        color: StudioPalette.primary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Connections {
        target: sheet.appState.keeps
        function onKeepFinished(path: string, done: bool) { sheet.refusal = done ? "" : sheet.appState.keeps.refusal }
    }
    onOpened: list.forceActiveFocus()
    onClosed: refusal = ""

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Label {
            Layout.fillWidth: true
            text: qsTr("No clean removes these. Forget one to let cleans remove it again.")
            color: StudioPalette.secondary
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "keptRefusal"
            Layout.fillWidth: true
            visible: sheet.refusal !== ""
            text: sheet.refusal
            color: StudioPalette.orange
            wrapMode: Text.Wrap
        }

        ListView {
            id: list
            objectName: "keptList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sheet.appState.keeps.items
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: true
            activeFocusOnTab: false
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: Item {
                id: entry
                required property int index
                required property string path
                required property string name
                required property string sizeText
                required property bool measured
                required property bool present

                objectName: "keptRow-" + name
                width: ListView.view.width
                height: 40

                Rectangle {
                    anchors.fill: parent
                    color: entry.index % 2 ? StudioPalette.tint(StudioPalette.primary, 0.04) : "transparent"
                    radius: 6
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 12
                    Text {
                        objectName: "keptPath"
                        Layout.fillWidth: true
                        text: entry.path
                        elide: Text.ElideMiddle
                        font.pixelSize: 13
                        color: StudioPalette.primary
                        HoverHandler { id: pathHover }
                        ToolTip.visible: pathHover.hovered && truncated
                        ToolTip.text: entry.path
                    }
                    Text {
                        objectName: "keptSize"
                        Layout.preferredWidth: 90
                        horizontalAlignment: Text.AlignRight
                        text: !entry.measured ? qsTr("Measuring…") : !entry.present ? qsTr("Not there") : entry.sizeText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: entry.measured && entry.present ? StudioPalette.primary : StudioPalette.secondary
                    }
                    Button {
                        objectName: "keptForget"
                        text: qsTr("Forget")
                        enabled: !sheet.appState.keeps.busy
                        Accessible.name: qsTr("Forget %1").arg(entry.path)
                        onClicked: sheet.appState.keeps.items.forget(entry.index)
                    }
                }
            }

            Label {
                objectName: "keptEmpty"
                anchors.centerIn: parent
                visible: list.count === 0
                text: qsTr("Nothing is kept.")
                color: StudioPalette.secondary
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "keptClose"
            text: qsTr("Close")
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }
}
