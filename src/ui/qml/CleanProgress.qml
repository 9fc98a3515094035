// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vastrel

// While a category is cleaned: what went so far against its figure, as a line and a thin bar. Its
// text changes in place: a figure counting up a few times a second is no place for a cross-fade.
Item {
    id: progress
    required property AppState appState
    // A clean by the category's own tool reports nothing until it ends.
    readonly property bool counting: appState.cleanRun.cleaningBytes > 0 && appState.cleanRun.cleanedItems > 0
    readonly property real fraction: counting
        ? Math.min(1, appState.cleanRun.cleanedBytes / appState.cleanRun.cleaningBytes) : 0
    readonly property string itemsText: qsTr("%1 item(s)", "", appState.cleanRun.cleanedItems)
        .arg(appState.formatCount(appState.cleanRun.cleanedItems))

    implicitHeight: line.implicitHeight
    visible: appState.cleanRun.isCleaning
    Accessible.role: Accessible.ProgressBar
    Accessible.name: line.text

    Text {
        id: line
        objectName: "cleanProgressText"
        width: parent.width
        elide: Text.ElideRight
        font.pixelSize: Typography.subheadline
        color: StudioPalette.secondary
        text: !progress.counting ? qsTr("Cleaning %1…").arg(progress.appState.cleanRun.cleaningName)
            : qsTr("%1: %2 of %3 removed, %4").arg(progress.appState.cleanRun.cleaningName)
                .arg(progress.appState.formatBytes(progress.appState.cleanRun.cleanedBytes))
                .arg(progress.appState.formatBytes(progress.appState.cleanRun.cleaningBytes)).arg(progress.itemsText)
    }
    Rectangle {
        objectName: "cleanProgressBar"
        // A clean that reports no count shows no empty bar.
        visible: progress.counting
        y: line.height + 5
        width: Math.min(parent.width, 320)
        height: 4
        radius: 2
        color: StudioPalette.tint(StudioPalette.primary, 0.12)
        Rectangle {
            objectName: "cleanProgressFill"
            width: parent.width * progress.fraction
            height: parent.height
            radius: 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: StudioPalette.cyan }
                GradientStop { position: 1; color: StudioPalette.blue }
            }
        }
    }
}
