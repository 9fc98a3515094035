// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vastrel

// The browsers' caches as measured, and a button that clears them. The card lights up while the
// clean of the browsers is the one running, whichever button started it.
Item {
    id: panel
    required property AppState appState

    readonly property bool clearing: appState.cleanRun.clearingBrowsers
    readonly property bool measured: appState.figures.browserScanState === "done"
    readonly property real bytes: appState.figures.browserBytes

    implicitHeight: column.implicitHeight + 24

    Card {
        objectName: "browserCard"
        anchors.fill: parent
        highlight: panel.clearing
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, size.implicitHeight, 12)
            Row {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "safari.fill"
                    size: Typography.footnote
                    weight: Font.DemiBold
                    color: StudioPalette.secondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Browsers")
                    font.pixelSize: Typography.footnote
                    font.weight: Font.DemiBold
                    color: StudioPalette.secondary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            SkeletonBar {
                objectName: "browserSkeleton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                barWidth: 44
                visible: !panel.measured
            }
            FadeText {
                id: size
                objectName: "browserSize"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: panel.measured
                text: panel.bytes === 0 ? qsTr("Clean") : panel.appState.formatBytes(panel.bytes)
                font.pixelSize: Typography.footnote
                color: StudioPalette.secondary
            }
        }

        // The help shows on hover even while the button is disabled, which takes no hover itself.
        Item {
            width: parent.width
            height: button.implicitHeight
            HoverHandler { id: tipHover }

            SecondaryButton {
                id: button
                objectName: "clearBrowsers"
                readonly property string help:
                    panel.appState.platformText("browserPanel")
                anchors.fill: parent
                fontSize: 13
                verticalPadding: 8
                symbol: "trash"
                busy: panel.clearing
                enabled: !panel.appState.cleanRun.isCleaning && !panel.appState.isScanning && panel.bytes !== 0
                text: panel.clearing ? qsTr("Clearing…") : qsTr("Clear Browser Caches")
                Accessible.description: help
                onClicked: panel.appState.cleanRun.clearBrowserCaches()

                // Its own tooltip, so the long help wraps instead of spanning the window.
                ToolTip {
                    objectName: "browserHelp"
                    visible: tipHover.hovered
                    delay: 500
                    text: button.help
                    width: Math.min(implicitWidth, 300)
                    x: (button.width - width) / 2
                    y: -height - 4
                }
            }
        }
    }
}
