// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vastrel

// One category in the Advanced list: icon, name with badges, explanation, the actions that slide in
// on hover or keyboard focus, its size and the selection switch. A tap anywhere toggles it.
FocusScope {
    id: row
    required property AppState appState
    required property string categoryId
    required property string name
    required property string detail
    required property string symbol
    required property bool caution
    required property bool advancedOnly
    required property bool needsAdmin
    required property bool aged
    required property string scanState
    required property real bytes
    required property real items
    required property string failure
    required property string notFollowed
    required property bool selected
    required property bool cleaning
    required property real kept
    // Who uses some of its items, which a clean leaves: "In use by cargo"; empty when none.
    required property string inUseItems

    readonly property bool measuredEmpty: scanState === "done" && bytes === 0
    // Its tool holds its lock: it cannot be picked until a rescan finds it free.
    readonly property bool inUse: scanState === "inUse"
    readonly property bool hasBytes: scanState === "done" && bytes !== 0
    readonly property bool focusWithin: activeFocus
    readonly property bool showActions: hover.hovered || focusWithin

    function toggle() {
        if (!appState.cleanRun.isCleaning && !inUse) appState.toggle(categoryId)
    }

    objectName: "row-" + categoryId
    implicitHeight: content.implicitHeight + 24
    activeFocusOnTab: true
    opacity: measuredEmpty ? 0.6 : 1
    Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }

    Accessible.role: Accessible.CheckBox
    Accessible.name: name + ", " + size.spoken + ", " + (selected ? qsTr("selected") : qsTr("not selected"))
    Accessible.description: detail
    Accessible.checkable: true
    Accessible.checked: selected
    Keys.onSpacePressed: toggle()
    Keys.onReturnPressed: toggle()
    Keys.onEnterPressed: toggle()

    HoverHandler { id: hover }
    TapHandler { onTapped: row.toggle() }

    Card {
        anchors.fill: parent
        highlight: row.cleaning
        hover: hover.hovered
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 2
        border.color: StudioPalette.blue
        visible: row.activeFocus
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 14

        Rectangle {
            Layout.preferredWidth: 38
            Layout.preferredHeight: 38
            radius: 10
            color: StudioPalette.tint(StudioPalette.primary, 0.06)
            Symbol {
                objectName: "rowSymbol"
                anchors.centerIn: parent
                name: row.symbol
                size: 16
                weight: Font.DemiBold
                gradient: row.selected && !row.measuredEmpty
                color: StudioPalette.secondary
                Pulse on opacity { running: row.cleaning }
            }
        }

        Column {
            Layout.fillWidth: true
            Layout.rightMargin: 12 - content.spacing
            spacing: 3
            // A name too long to stand beside its badges puts them on the line below, and one too long
            // for the whole width takes a second line, rather than being cut (in a narrow window, or in
            // a longer language).
            Flow {
                spacing: 6
                width: parent.width
                Text {
                    id: nameText
                    objectName: "rowName"
                    text: row.name
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: StudioPalette.primary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    // The name's own width on one line: a wrapping text's implicit width follows its width.
                    width: Math.min(Math.ceil(nameWidth.advanceWidth) + 1, parent.width)
                    TextMetrics {
                        id: nameWidth
                        font: nameText.font
                        text: nameText.text
                    }
                }
                // The badges, centred on a line of the name.
                Item {
                    visible: row.caution || row.needsAdmin || row.advancedOnly
                    width: badges.implicitWidth
                    height: Math.max(badges.implicitHeight, nameText.implicitHeight / Math.max(1, nameText.lineCount))
                    Row {
                        id: badges
                        objectName: "badges"
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Badge {
                            visible: row.caution
                            text: qsTr("CAUTION")
                            tone: StudioPalette.orange
                        }
                        Badge {
                            visible: row.needsAdmin
                            text: qsTr("PASSWORD")
                            tone: StudioPalette.purple
                        }
                        Badge {
                            visible: row.advancedOnly && !row.needsAdmin
                            text: qsTr("ADVANCED")
                            tone: StudioPalette.blue
                        }
                    }
                }
            }
            // Whole, on as many lines as it takes: a narrow window or a longer language cuts nothing.
            Text {
                objectName: "rowDetail"
                width: parent.width
                text: row.detail
                font.pixelSize: Typography.caption
                color: StudioPalette.secondary
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "inUse"
                width: parent.width
                visible: row.inUse || row.inUseItems !== ""
                text: row.inUse ? row.failure : row.inUseItems
                font.pixelSize: Typography.caption
                font.weight: Font.Medium
                // Orange as a text is too light on the light palette to be read.
                color: StudioPalette.dark ? StudioPalette.orange : Qt.darker(StudioPalette.orange, 1.6)
                wrapMode: Text.WordWrap
            }
            // Projects and installers still in use can be left alone: each row its own rule and days.
            Row {
                id: ageRule
                readonly property var rule: row.appState.keeps.ageRules[row.categoryId] || { on: false, days: 30 }
                visible: row.aged
                spacing: 8
                CheckBox {
                    id: untouchedOnly
                    objectName: "untouchedOnly"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Only when untouched for %1 day(s)", "", ageRule.rule.days)
                              .arg(row.appState.formatCount(ageRule.rule.days))
                    checked: ageRule.rule.on
                    enabled: !row.appState.cleanRun.isCleaning
                    padding: 0
                    font.pixelSize: Typography.caption
                    Accessible.name: text
                    indicator: CheckIndicator { control: untouchedOnly }
                    // The window's own colours, legible in the dark palette too.
                    contentItem: Text {
                        leftPadding: untouchedOnly.indicator.width + untouchedOnly.spacing
                        text: untouchedOnly.text
                        font: untouchedOnly.font
                        color: StudioPalette.secondary
                        verticalAlignment: Text.AlignVCenter
                    }
                    onToggled: {
                        row.appState.keeps.setAgeRule(row.categoryId, checked, ageRule.rule.days)
                        checked = Qt.binding(() => ageRule.rule.on)
                    }
                }
                SpinBox {
                    id: days
                    objectName: "untouchedDays"
                    anchors.verticalCenter: parent.verticalCenter
                    from: 1
                    to: 3650
                    value: ageRule.rule.days
                    editable: true
                    enabled: !row.appState.cleanRun.isCleaning
                    font.pixelSize: Typography.caption
                    implicitWidth: 96
                    implicitHeight: 24
                    // The window's own colours, as the sheets take them: the style's field is light in the dark palette.
                    palette.base: StudioPalette.system.base
                    palette.text: StudioPalette.system.text
                    palette.button: StudioPalette.system.button
                    palette.buttonText: StudioPalette.system.buttonText
                    palette.mid: StudioPalette.system.mid
                    palette.highlight: StudioPalette.system.highlight
                    Accessible.name: qsTr("Days untouched for %1").arg(row.name)
                    // Drawn here: the style's arrow pictures stay in Qt's picture cache to the process's end.
                    up.indicator: StepButton { control: days; pressed: days.up.pressed; atEnd: !days.mirrored; sign: "+" }
                    down.indicator: StepButton { control: days; pressed: days.down.pressed; atEnd: days.mirrored; sign: "\u2212" }
                    onValueModified: {
                        row.appState.keeps.setAgeRule(row.categoryId, ageRule.rule.on, value)
                        value = Qt.binding(() => ageRule.rule.days)
                    }
                }
            }
        }

        Row {
            id: actions
            objectName: "actions"
            spacing: 6
            opacity: row.showActions ? 1 : 0
            transform: Translate { x: row.showActions ? 0 : 8; Behavior on x { Spring { response: 0.25; dampingFraction: 1.0 } } }
            Behavior on opacity { Spring { response: 0.25; dampingFraction: 1.0 } }
            IconButton {
                objectName: "reveal"
                symbol: "folder"
                help: qsTr("Show in File Manager")
                onActivated: row.appState.reveal(row.categoryId)
            }
            IconButton {
                objectName: "review"
                symbol: "list.bullet"
                help: qsTr("Review items")
                onActivated: row.appState.review.open(row.categoryId)
            }
            IconButton {
                objectName: "cleanOnly"
                symbol: "trash"
                help: qsTr("Clean only this")
                enabled: row.hasBytes && !row.appState.cleanRun.isCleaning && !row.appState.isScanning
                opacity: enabled ? 1 : 0.4
                // A category that needs care shows what goes first, with the clean in its sheet.
                onActivated: row.caution || row.advancedOnly ? row.appState.review.open(row.categoryId, true)
                                                             : row.appState.cleanRun.cleanOnly(row.categoryId)
            }
        }

        SizeLabel {
            id: size
            Layout.minimumWidth: 70
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            scanState: row.scanState
            bytes: row.bytes
            items: row.items
            failure: row.failure
        note: row.notFollowed
            sizeText: row.appState.formatBytes(row.bytes)
            keptText: row.kept > 0 ? row.appState.formatBytes(row.kept) : ""
            countText: row.appState.formatCount(row.items)
        }

        Switch {
            id: toggleSwitch
            objectName: "switch"
            checked: row.selected
            enabled: !row.appState.cleanRun.isCleaning && !row.inUse
            padding: 0
            scale: 0.8
            Accessible.name: row.name
            palette.highlight: StudioPalette.blue
            SwitchMarks { control: toggleSwitch }
            onToggled: {
                row.appState.toggle(row.categoryId)
                checked = Qt.binding(() => row.selected)
            }
        }
    }
}
