// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls

// A category's figure: a shimmering bar while it is measured, a warning when that failed, a lock
// while its tool holds its lock, else its size (or "Clean" with a check mark, or what is kept when
// that is all it holds) and, when not compact, how many items. A figure that misses something
// (unreadable folders, a location behind a link) carries a warning mark that says what.
Item {
    id: label
    property string scanState: "pending"
    property real bytes: 0
    property real items: 0
    property string failure
    // Locations behind a link that were not followed, one line each.
    property string note
    property string sizeText
    // What the kept paths inside it hold, as text; empty when none.
    property string keptText
    property string countText  // the item count as the window writes counts
    property bool compact: false

    readonly property bool measuring: scanState !== "done" && scanState !== "failed" && scanState !== "inUse"
    readonly property bool stopped: scanState === "failed" || scanState === "inUse"
    // A done figure with a failure text is incomplete: some folders could not be read.
    readonly property bool incomplete: scanState === "done" && (failure !== "" || note !== "")
    readonly property string warningText: failure !== "" && note !== "" ? failure + "\n" + note : failure + note
    // Nothing to free, and nothing kept or missed either.
    readonly property bool clean: bytes === 0 && !incomplete && keptText === ""
    // A location behind a link measures nothing, which is not the same as clean.
    readonly property string shownText: bytes === 0 && note !== "" ? qsTr("Link not followed")
        : bytes === 0 && !incomplete && keptText !== "" ? qsTr("%1 kept").arg(keptText)
        : bytes === 0 && !incomplete ? qsTr("Clean") : sizeText
    readonly property string itemsText: qsTr("%1 item(s)", "", items).arg(countText)
    // What a screen reader says for the figure.
    readonly property string spoken: measuring ? qsTr("Measuring…")
        : stopped ? failure
        : incomplete ? shownText + ", " + warningText
        : shownText

    implicitWidth: measuring ? skeleton.implicitWidth : stopped ? warning.implicitWidth : done.implicitWidth
    implicitHeight: Math.max(done.implicitHeight, skeleton.implicitHeight)

    SkeletonBar {
        id: skeleton
        objectName: "skeleton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        barWidth: label.compact ? 44 : 62
        opacity: label.measuring ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.fade } }
    }

    Symbol {
        id: warning
        objectName: "warning"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: label.stopped
        name: label.scanState === "inUse" ? "lock.fill" : "exclamationmark.triangle.fill"
        color: StudioPalette.orange
        size: label.compact ? 13 : 14
        HoverHandler { id: warningHover }
        ToolTip.visible: warningHover.hovered && label.failure !== ""
        ToolTip.text: label.failure
    }

    Column {
        id: done
        objectName: "done"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        readonly property bool shown: label.scanState === "done"
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.8
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.fade } }
        Behavior on scale { NumberAnimation { duration: Motion.fade } }

        Row {
            anchors.right: parent.right
            spacing: 4
            Symbol {
                objectName: "incompleteMark"
                anchors.verticalCenter: parent.verticalCenter
                visible: label.incomplete
                name: "exclamationmark.triangle.fill"
                color: StudioPalette.orange
                size: label.compact ? 11 : 12
                HoverHandler { id: incompleteHover }
                ToolTip.visible: incompleteHover.hovered
                ToolTip.text: label.warningText
            }
            Symbol {
                objectName: "cleanMark"
                anchors.verticalCenter: parent.verticalCenter
                visible: label.clean
                name: "checkmark.circle.fill"
                color: StudioPalette.cyan
                size: label.compact ? 11 : 12
            }
            FadeText {
                objectName: "size"
                anchors.verticalCenter: parent.verticalCenter
                text: label.shownText
                font.pixelSize: label.compact ? 13 : 14
                font.weight: Font.DemiBold
                color: label.bytes === 0 && !label.incomplete ? StudioPalette.secondary : StudioPalette.primary
            }
        }
        FadeText {
            objectName: "items"
            anchors.right: parent.right
            visible: !label.compact && label.bytes >= 1
            text: label.itemsText
            font.pixelSize: Typography.caption2
            color: StudioPalette.tertiary
        }
    }
}
