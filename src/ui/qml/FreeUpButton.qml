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
    busy: appState.isCleaning
    symbol: "wand.and.stars"
    enabled: !appState.isCleaning && !appState.isScanning && appState.reclaimableBytes > 0
    text: appState.isCleaning ? qsTr("Cleaning…")
        : appState.reclaimableBytes > 0 ? qsTr("Free Up %1").arg(appState.formatBytes(appState.reclaimableBytes))
        : qsTr("Nothing to free")
    onClicked: appState.freeUp()
}
