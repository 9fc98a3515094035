// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vastrel

// One category a normal clean includes, with its size; it only shows.
Item {
    id: chip
    required property AppState appState
    required property string name
    required property string symbol
    required property string scanState
    required property real bytes
    required property real items
    required property string failure
    required property string notFollowed
    required property bool cleaning
    required property string categoryId
    required property real kept

    objectName: "chip-" + categoryId
    implicitHeight: Math.max(row.implicitHeight, twoLines.implicitHeight) + 20
    // A chip opens its category's review, by keyboard too.
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: name + ", " + size.spoken
    Accessible.description: qsTr("Review items")
    Keys.onSpacePressed: chip.appState.review.open(chip.categoryId)
    Keys.onReturnPressed: chip.appState.review.open(chip.categoryId)
    Keys.onEnterPressed: chip.appState.review.open(chip.categoryId)

    HoverHandler { id: hover }
    TapHandler { onTapped: chip.appState.review.open(chip.categoryId) }
    Card {
        anchors.fill: parent
        highlight: chip.cleaning
        hover: hover.hovered
    }
    Rectangle {
        objectName: "chipFocus"
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 2
        border.color: StudioPalette.blue
        visible: chip.activeFocus
    }
    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 10

        Rectangle {
            width: 28
            height: 28
            radius: 8
            anchors.verticalCenter: parent.verticalCenter
            color: StudioPalette.tint(StudioPalette.primary, 0.06)
            Symbol {
                anchors.centerIn: parent
                name: chip.symbol
                size: 13
                weight: Font.DemiBold
                gradient: chip.scanState === "done" && chip.bytes >= 1
                color: StudioPalette.tertiary
                Pulse on opacity { running: chip.cleaning }
            }
        }
        Text {
            id: nameText
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 28 - size.width - 2 * row.spacing - 6
            objectName: "chipName"
            text: chip.name
            font.pixelSize: 13
            font.weight: Font.Medium
            color: StudioPalette.primary
            // A long name (as in some translations, or in a narrow window) takes a second line rather
            // than being cut.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    // Every chip has room for two lines of its name, so the chips stay one height.
    Text {
        id: twoLines
        visible: false
        text: "X\nX"
        font: nameText.font
    }
    SizeLabel {
        id: size
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        compact: true
        scanState: chip.scanState
        bytes: chip.bytes
        items: chip.items
        failure: chip.failure
        note: chip.notFollowed
        sizeText: chip.appState.formatBytes(chip.bytes)
        keptText: chip.kept > 0 ? chip.appState.formatBytes(chip.kept) : ""
        countText: chip.appState.formatCount(chip.items)
    }
}
