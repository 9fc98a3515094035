import QtQuick
import QtQuick.Controls

// Scans again; the arrow turns for as long as a scan runs.
AbstractButton {
    id: button
    required property QtObject appState
    objectName: "rescan"
    enabled: !appState.isScanning && !appState.isCleaning
    text: appState.isScanning ? qsTr("Scanning…") : qsTr("Rescan")
    focusPolicy: Qt.StrongFocus
    topPadding: 8
    bottomPadding: 8
    font.pixelSize: 13
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    onClicked: if (appState.hasAccess) appState.startup()

    background: Rectangle {
        radius: 8
        color: button.hovered ? StudioPalette.tint(StudioPalette.primary, 0.05) : "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: StudioPalette.blue
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Symbol {
                id: arrow
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.clockwise"
                size: 13
                color: StudioPalette.secondary
                RotationAnimator on rotation {
                    id: spin
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                    running: button.appState.isScanning
                    onRunningChanged: if (!running) settle.start()
                }
                RotationAnimator {
                    id: settle
                    target: arrow
                    to: 0
                    direction: RotationAnimator.Shortest
                    duration: 250
                }
            }
            FadeText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
                color: StudioPalette.secondary
            }
        }
    }
}
