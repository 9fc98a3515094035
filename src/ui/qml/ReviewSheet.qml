// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vastrel

// What a clean of one category would remove now, item by item, largest first: each item's path,
// size and last change, a way to see it in the file manager and a switch that keeps it for good.
// Opened from "Clean only this" on a category that needs care, it also offers that clean: of the rows
// shown, those checked.
Dialog {
    id: sheet
    required property AppState appState
    property string refusal  // why the last keep from this sheet was refused
    // How long "Kept NAME — Undo" stays.
    property int keptNoticeTimeout: 5000

    objectName: "reviewSheet"
    title: appState.review.name
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(760, parent.width - 60) : 760
    height: parent ? Math.min(620, parent.height - 60) : 620
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
    // The controls take the system's colours, dark ones included, as the window's own texts do.
    palette.window: StudioPalette.system.window
    palette.windowText: StudioPalette.system.windowText
    palette.base: StudioPalette.system.base
    palette.text: StudioPalette.system.text
    palette.button: StudioPalette.system.button
    palette.buttonText: StudioPalette.system.buttonText
    palette.highlight: StudioPalette.system.highlight
    palette.highlightedText: StudioPalette.system.highlightedText
    palette.placeholderText: StudioPalette.secondary
    header: Label {
        objectName: "reviewTitle"
        text: sheet.title
        padding: 16
        bottomPadding: 4
        font.pixelSize: Typography.title2
        font.weight: Font.Bold
        color: StudioPalette.primary
        elide: Text.ElideRight
    }

    // The answer to a keep, whether or not its row is still drawn.
    Connections {
        target: sheet.appState.keeps
        function onKeepFinished(path: string, done: bool) { sheet.refusal = done ? "" : sheet.appState.keeps.refusal }
    }

    onOpened: filter.forceActiveFocus()
    onClosed: {
        filter.text = ""
        refusal = ""
        appState.review.closed()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            TextField {
                id: filter
                objectName: "reviewFilter"
                Layout.fillWidth: true
                placeholderText: qsTr("Filter by path")
                Accessible.name: qsTr("Filter by path")
                onTextChanged: sheet.appState.review.model.filter = text
            }
            BusyIndicator {
                objectName: "reviewBusy"
                Layout.preferredWidth: 26
                Layout.preferredHeight: 26
                running: sheet.appState.review.busy
                visible: running
                Accessible.name: qsTr("Listing items")
            }
        }

        // A keep just made, with the way back, for a few seconds.
        Rectangle {
            objectName: "keptNotice"
            Layout.fillWidth: true
            implicitHeight: notice.implicitHeight + 12
            visible: sheet.appState.review.lastKept !== ""
            radius: 8
            color: StudioPalette.tint(StudioPalette.cyan, 0.12)
            Accessible.role: Accessible.AlertMessage
            Accessible.name: noticeText.text
            RowLayout {
                id: notice
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 6
                spacing: 8
                Text {
                    id: noticeText
                    objectName: "keptNoticeText"
                    Layout.maximumWidth: notice.width - 140
                    text: qsTr("Kept %1").arg(sheet.appState.review.lastKept)
                    elide: Text.ElideMiddle
                    font.pixelSize: 13
                    color: StudioPalette.primary
                }
                Text {
                    text: "—"
                    font.pixelSize: 13
                    color: StudioPalette.secondary
                    Accessible.ignored: true
                }
                Button {
                    objectName: "keptUndo"
                    text: qsTr("Undo")
                    flat: true
                    Accessible.name: qsTr("Undo keeping %1").arg(sheet.appState.review.lastKept)
                    onClicked: sheet.appState.review.undoKeep()
                }
                Item { Layout.fillWidth: true }
            }
            Timer {
                id: keptTimer
                objectName: "keptNoticeTimer"
                interval: sheet.keptNoticeTimeout
                running: parent.visible
                onTriggered: sheet.appState.review.clearLastKept()
            }
            // A new keep shows its own notice for the whole time.
            Connections {
                target: sheet.appState.review
                function onLastKeptChanged() { keptTimer.restart() }
            }
        }

        Label {
            objectName: "reviewRefusal"
            Layout.fillWidth: true
            visible: sheet.refusal !== ""
            text: sheet.refusal
            color: StudioPalette.orange
            wrapMode: Text.Wrap
        }

        ListView {
            id: list
            objectName: "reviewList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            reuseItems: true
            model: sheet.appState.review.model
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: Item {
                id: entry
                required property int index
                required property string path
                required property string fullPath
                required property string sizeText
                required property var modified
                required property bool kept
                required property bool checked

                objectName: "reviewRow-" + path
                width: ListView.view.width
                height: 40
                ListView.onReused: keep.checked = false

                Rectangle {
                    anchors.fill: parent
                    color: entry.index % 2 ? StudioPalette.tint(StudioPalette.primary, 0.04) : "transparent"
                    radius: 6
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 14
                    spacing: 12
                    CheckBox {
                        id: reviewCheck
                        objectName: "reviewCheck"
                        visible: sheet.appState.review.offersClean
                        checked: entry.checked
                        Accessible.name: qsTr("Remove %1").arg(entry.path)
                        indicator: CheckIndicator { control: reviewCheck }
                        onToggled: sheet.appState.review.model.setChecked(entry.index, checked)
                    }
                    Text {
                        objectName: "reviewPath"
                        Layout.fillWidth: true
                        text: entry.path
                        elide: Text.ElideMiddle
                        font.pixelSize: 13
                        color: StudioPalette.primary
                    }
                    Text {
                        objectName: "reviewSize"
                        Layout.preferredWidth: 80
                        horizontalAlignment: Text.AlignRight
                        text: entry.sizeText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: StudioPalette.primary
                    }
                    Text {
                        objectName: "reviewModified"
                        Layout.preferredWidth: 90
                        text: entry.modified ? entry.modified.toLocaleDateString(Qt.locale(), Locale.ShortFormat) : ""
                        font.pixelSize: Typography.caption
                        color: StudioPalette.secondary
                    }
                    IconButton {
                        objectName: "reviewReveal"
                        symbol: "folder"
                        help: qsTr("Show in File Manager")
                        Accessible.name: help + ", " + entry.path
                        onActivated: sheet.appState.review.revealPath(entry.fullPath)
                    }
                    Switch {
                        id: keep
                        objectName: "reviewKeep"
                        text: qsTr("Keep")
                        checked: entry.kept
                        Accessible.name: qsTr("Keep %1").arg(entry.path)
                        palette.highlight: StudioPalette.blue
                        SwitchMarks { control: keep }
                        // Checked at once; the row leaves once the item is kept, or unchecks with the reason.
                        onToggled: if (checked) sheet.appState.review.keep(entry.index)
                        Connections {
                            target: sheet.appState.keeps
                            function onKeepFinished(path: string, done: bool) {
                                if (!done && path === entry.fullPath) keep.checked = false
                            }
                        }
                    }
                }
            }

            Label {
                objectName: "reviewEmpty"
                anchors.centerIn: parent
                visible: !sheet.appState.review.busy && list.count === 0
                text: sheet.appState.review.model.filter !== "" ? qsTr("No item matches the filter.")
                                                               : qsTr("Nothing to remove.")
                color: StudioPalette.secondary
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            // Every item listed and checked: the category whole, by its figure; else the rows chosen.
            readonly property ReviewModel items: sheet.appState.review.model
            objectName: "reviewRemove"
            visible: sheet.appState.review.offersClean
            enabled: (items.allChosen ? sheet.appState.review.bytes > 0
                                      : items.chosenCount > 0 && !sheet.appState.review.busy)
                     && !sheet.appState.cleanRun.isCleaning && !sheet.appState.isScanning && !sheet.appState.keeps.busy
            text: items.allChosen ? qsTr("Remove %1").arg(sheet.appState.formatBytes(sheet.appState.review.bytes))
                                  : qsTr("Remove %1 item(s), %2", "", items.chosenCount)
                                        .arg(sheet.appState.formatCount(items.chosenCount))
                                        .arg(sheet.appState.formatBytes(items.chosenBytes))
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole // qmllint disable type
            onClicked: {
                sheet.appState.review.removeChosen()
                sheet.close()
            }
        }
        Button {
            objectName: "reviewKeptItems"
            text: qsTr("Kept Items…")
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.HelpRole // qmllint disable type
            onClicked: sheet.appState.keeps.items.open()
        }
        Button {
            objectName: "reviewClose"
            text: qsTr("Close")
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }
}
