// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Vastrel

// The right side: title, mode picker, the Full Disk Access banner while it is off, and one pane:
// the access prompt without access, else the pane of the current mode.
Item {
    id: pane
    required property AppState appState
    readonly property bool advanced: appState.mode === "Advanced"
    readonly property string shownPane: !appState.system.hasAccess ? "access" : advanced ? "advanced" : "normal"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.topMargin: 36
            Layout.bottomMargin: 18
            Column {
                Layout.fillWidth: true
                spacing: 4
                FadeText {
                    objectName: "title"
                    // A title too long to stand beside the mode picker (in German, at the minimum size)
                    // takes a second line rather than running under it.
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: pane.advanced ? qsTr("What to clean") : qsTr("One-click clean")
                    font.pixelSize: 24
                    font.bold: true
                    color: StudioPalette.primary
                    Accessible.role: Accessible.Heading
                }
                // While a clean runs its progress takes the subtitle's place.
                Item {
                    width: parent.width
                    height: subtitle.implicitHeight
                    FadeText {
                        id: subtitle
                        objectName: "subtitle"
                        width: parent.width
                        opacity: pane.appState.cleanRun.isCleaning ? 0 : 1
                        // No figure before anything was measured: the scan is about to start, or waits
                        // for access and the line stays empty. The figure is the one the button frees.
                        text: pane.appState.isScanning
                                  || (pane.appState.system.hasAccess && !pane.appState.figures.hasMeasured)
                            ? pane.appState.platformText("scanning")
                            : !pane.appState.figures.hasMeasured ? ""
                            : pane.advanced
                                ? qsTr("%1 selected to free")
                                      .arg(pane.appState.formatBytes(pane.appState.figures.reclaimableBytes))
                            : qsTr("%1 of junk found")
                                  .arg(pane.appState.formatBytes(pane.appState.figures.reclaimableBytes))
                        font.pixelSize: Typography.subheadline
                        color: StudioPalette.secondary
                    }
                    CleanProgress {
                        objectName: "cleanProgress"
                        width: parent.width
                        appState: pane.appState
                    }
                }
            }
            ModePicker {
                objectName: "modePicker"
                mode: pane.appState.mode
                onSelect: mode => pane.appState.mode = mode
            }
        }

        Item {
            id: bannerSlot
            objectName: "bannerSlot"
            readonly property bool shown: pane.appState.system.accessGate && !pane.appState.system.fullDiskAccess
            Layout.fillWidth: true
            Layout.preferredHeight: shown ? banner.implicitHeight + 14 : 0
            Behavior on Layout.preferredHeight { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
            clip: true
            FullDiskAccessBanner {
                id: banner
                objectName: "fullDiskAccessBanner"
                x: 28
                width: parent.width - 56
                y: bannerSlot.shown ? 0 : -height
                opacity: bannerSlot.shown ? 1 : 0
                visible: opacity > 0
                appState: pane.appState
                Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
                Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
            }
        }

        Item {
            id: stack
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            AccessPrompt {
                objectName: "accessPrompt"
                width: stack.width
                height: stack.height
                appState: pane.appState
                shown: pane.shownPane === "access"
                opacity: shown ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
            }
            NormalPane {
                objectName: "normalPane"
                shown: pane.shownPane === "normal"
                width: stack.width
                height: stack.height
                appState: pane.appState
                x: shown ? 0 : -stack.width
                opacity: shown ? 1 : 0
                visible: opacity > 0
                Behavior on x { Spring { response: 0.5; dampingFraction: 0.85 } }
                Behavior on opacity { Spring { response: 0.5; dampingFraction: 1.0 } }
            }
            AdvancedPane {
                objectName: "advancedPane"
                shown: pane.shownPane === "advanced"
                width: stack.width
                height: stack.height
                appState: pane.appState
                x: shown ? 0 : stack.width
                opacity: shown ? 1 : 0
                visible: opacity > 0
                Behavior on x { Spring { response: 0.5; dampingFraction: 0.85 } }
                Behavior on opacity { Spring { response: 0.5; dampingFraction: 1.0 } }
            }
        }
    }
}
