// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// Text whose changes cross-fade: the content transition of changing numbers and labels.
Item {
    id: root
    property string text
    property alias font: front.font
    property alias color: front.color
    property alias horizontalAlignment: front.horizontalAlignment
    property alias elide: front.elide
    property alias wrapMode: front.wrapMode
    property alias maximumLineCount: front.maximumLineCount

    implicitWidth: front.implicitWidth
    implicitHeight: front.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: back
        width: root.width
        font: front.font
        color: front.color
        horizontalAlignment: front.horizontalAlignment
        elide: front.elide
        opacity: 0
    }
    Text {
        id: front
        width: root.width
        text: root.text
    }

    property string shown
    Component.onCompleted: shown = text
    onTextChanged: {
        if (shown === text) return
        back.text = shown
        shown = text
        fade.restart()
    }
    ParallelAnimation {
        id: fade
        NumberAnimation { target: back; property: "opacity"; from: 1; to: 0; duration: Motion.fade }
        NumberAnimation { target: front; property: "opacity"; from: 0; to: 1; duration: Motion.fade }
    }
}
