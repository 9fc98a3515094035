// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vastrel

// The big action: frees what the current mode would clean.
PrimaryButton {
    id: button
    required property AppState appState
    objectName: "freeUp"
    fillWidth: true
    fontSize: 15
    verticalPadding: 12
    busy: appState.cleanRun.isCleaning
    symbol: "wand.and.stars"
    enabled: !appState.cleanRun.isCleaning && !appState.isScanning && appState.figures.reclaimableBytes > 0
    // A figure, or "Nothing to free", only once measured: while a scan runs (or before the first) the
    // total is not known yet.
    readonly property bool known: appState.figures.totalKnown
    text: appState.cleanRun.isCleaning ? qsTr("Cleaning…")
        : !known ? qsTr("Free Up")
        : appState.figures.reclaimableBytes > 0
            ? qsTr("Free Up %1").arg(appState.formatBytes(appState.figures.reclaimableBytes))
        : qsTr("Nothing to free")
    onClicked: appState.cleanRun.freeUp()
}
