// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl

// What a menu entry shows: its text on the left (with the style's mnemonic underline) and its
// shortcut on the right, clear of the check mark and the submenu arrow the entry draws itself.
Item {
    id: content
    required property MenuItem entry
    required property string shortcutText

    readonly property real arrowPadding: entry.subMenu && entry.arrow ? entry.arrow.width + entry.spacing : 0
    readonly property real indicatorPadding: entry.checkable && entry.indicator ? entry.indicator.width + entry.spacing : 0
    // A disabled entry is dimmed: the bar sets its palette's text for every group, the disabled one too.
    readonly property color textColor: !entry.enabled ? StudioPalette.tertiary
        : entry.down || entry.highlighted ? entry.palette.highlightedText : entry.palette.text

    implicitWidth: indicatorPadding + label.implicitWidth + (shortcutText ? 4 * entry.spacing + keys.implicitWidth : 0)
                   + arrowPadding
    implicitHeight: Math.max(label.implicitHeight, keys.implicitHeight)

    IconLabel {
        id: label
        objectName: "entryText"
        x: content.entry.mirrored ? content.width - width - content.indicatorPadding : content.indicatorPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: content.entry.spacing
        mirrored: content.entry.mirrored
        display: content.entry.display
        alignment: Qt.AlignLeft
        icon: content.entry.icon
        text: content.entry.text
        font: content.entry.font
        color: content.textColor
    }
    Text {
        id: keys
        objectName: "shortcutText"
        x: content.entry.mirrored ? content.arrowPadding : content.width - width - content.arrowPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: text !== ""
        text: content.shortcutText
        font: content.entry.font
        color: content.textColor
    }
}
