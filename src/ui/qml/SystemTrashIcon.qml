// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vastrel

// The desktop's own Trash icon, full or empty; the gradient symbol where the icon theme has none.
Item {
    id: root
    property bool full: false
    implicitWidth: 40
    implicitHeight: 40
    Accessible.role: Accessible.Graphic
    Accessible.name: full ? qsTr("Trash with items") : qsTr("Empty Trash")

    Image {
        id: fullIcon
        anchors.fill: parent
        source: ThemeIcons.has("user-trash-full") ? "image://theme/user-trash-full" : ""
        sourceSize.width: 128
        sourceSize.height: 128
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        opacity: root.full ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
    }
    Image {
        id: emptyIcon
        anchors.fill: parent
        source: ThemeIcons.has("user-trash") ? "image://theme/user-trash" : ""
        sourceSize.width: 128
        sourceSize.height: 128
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        opacity: root.full ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
    }
    readonly property bool themed: (root.full ? fullIcon : emptyIcon).status === Image.Ready
    Symbol {
        anchors.centerIn: parent
        visible: !root.themed
        name: root.full ? "trash.fill" : "trash"
        size: 28
        weight: Font.DemiBold
        gradient: true
    }
}
