// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// What the application is, its version and its licence.
Dialog {
    id: dialog
    objectName: "aboutDialog"
    // The licence the package and the metainfo declare.
    readonly property string licence: "GPL-3.0-or-later"

    title: qsTr("About %1").arg(qsTr("Vastrel Studio"))
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 40 : 420)

    ColumnLayout {
        width: parent.width
        spacing: 10
        Label {
            objectName: "aboutName"
            text: qsTr("Vastrel Studio")
            font.pixelSize: Typography.title2
            font.weight: Font.Bold
        }
        Label {
            objectName: "aboutVersion"
            text: qsTr("Version %1").arg(Qt.application.version)
        }
        Label {
            objectName: "aboutSummary"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("Finds and removes disk space that tools and the system rebuild on their own: caches, build products, logs and the Trash. Nothing is deleted until you ask for it.")
        }
        Label {
            objectName: "aboutLicence"
            text: qsTr("Licence: %1").arg(dialog.licence)
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "aboutClose"
            text: qsTr("Close")
            Accessible.name: text
            // The linter of Qt 6.4 does not see the roles the button box takes from the platform dialog helper.
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }
}
