// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vastrel

// Where no file manager can show an item (no FileManager1 service and no application for folders,
// as on a bare i3 or sway), its path to copy, rather than a web browser on file://.
Dialog {
    id: dialog
    objectName: "pathToCopyDialog"
    required property AppState appState

    title: qsTr("No File Manager")
    modal: true
    focus: true
    parent: Overlay.overlay
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
    // The window's own colours, as its other sheets take them.
    palette.window: StudioPalette.system.window
    palette.windowText: StudioPalette.system.windowText
    palette.base: StudioPalette.system.base
    palette.text: StudioPalette.system.text
    palette.button: StudioPalette.system.button
    palette.buttonText: StudioPalette.system.buttonText
    palette.highlight: StudioPalette.system.highlight
    palette.highlightedText: StudioPalette.system.highlightedText
    anchors.centerIn: parent
    width: Math.min(520, parent ? parent.width - 40 : 520)
    visible: appState.system.pathToCopy !== ""
    onClosed: appState.system.dismissPathToCopy()

    ColumnLayout {
        width: parent.width
        spacing: 10
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("No file manager is set up to show folders. Copy the path to open it another way.")
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                id: path
                objectName: "pathToCopy"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                text: dialog.appState.system.pathToCopy
                Accessible.name: qsTr("Path")
            }
            Button {
                objectName: "copyPath"
                text: qsTr("Copy")
                Accessible.name: text
                onClicked: {
                    path.selectAll()
                    path.copy()
                    path.deselect()
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "pathToCopyClose"
            text: qsTr("Close")
            Accessible.name: text
            // The linter of Qt 6.4 does not see the roles the button box takes from the platform dialog helper.
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }
}
