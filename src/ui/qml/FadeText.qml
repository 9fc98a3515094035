// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// Text whose changes fade: the old text fades out, then the new one in, so two texts are never
// drawn over each other. The content transition of changing numbers and labels.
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
        id: front
        objectName: "fadeFront"
        width: root.width
    }

    function takeText() { front.text = text }

    Component.onCompleted: takeText()
    // Hidden, it takes the new text at once: an old figure never shows again when it reappears.
    onTextChanged: {
        if (!visible) {
            fade.stop()
            front.opacity = 1
            front.text = text
        } else if (front.text !== text || fade.running) {
            fade.restart()
        }
    }
    SequentialAnimation {
        id: fade
        NumberAnimation { target: front; property: "opacity"; to: 0; duration: Motion.fade / 2 }
        ScriptAction { script: root.takeText() }
        NumberAnimation { target: front; property: "opacity"; to: 1; duration: Motion.fade / 2 }
    }
}
