// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Qt5Compat.GraphicalEffects
import Vastrel

// One result message. It slides in from the bottom and its symbol pops just after; after five
// seconds it asks the state to clear it, which only happens if it is still the current message.
Item {
    id: toastView
    required property var toast
    required property AppState appState
    property bool pop: false
    property int timeout: 5000
    readonly property bool leaving: leave.running

    objectName: "toast"
    implicitWidth: row.implicitWidth + 36
    implicitHeight: row.implicitHeight + 24
    width: Math.min(implicitWidth, parent ? parent.width - 40 : implicitWidth)
    height: implicitHeight
    Accessible.role: Accessible.AlertMessage
    Accessible.name: toast.detail ? toast.title + ". " + toast.detail : toast.title

    RectangularGlow {
        visible: GraphicsInfo.api !== GraphicsInfo.Software  // shader effects need a GPU renderer
        anchors.fill: face
        anchors.topMargin: 8
        anchors.bottomMargin: -8
        glowRadius: 9
        spread: 0.05
        cornerRadius: 14 + glowRadius
        color: Qt.rgba(0, 0, 0, 0.18)
    }
    Rectangle {
        id: face
        anchors.fill: parent
        radius: 14
        color: Qt.rgba(StudioPalette.system.base.r, StudioPalette.system.base.g, StudioPalette.system.base.b, 0.94)
        border.width: 1
        border.color: StudioPalette.tint(StudioPalette.primary, 0.08)
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 12
        Symbol {
            id: mark
            objectName: "toastSymbol"
            anchors.verticalCenter: parent.verticalCenter
            name: toastView.toast.success ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"
            color: toastView.toast.success ? StudioPalette.cyan : StudioPalette.orange
            size: Typography.title2 + 4
            scale: toastView.pop ? 1 : 0.4
            Behavior on scale {
                SequentialAnimation {
                    PauseAnimation { duration: 100 }
                    Spring { response: 0.5; dampingFraction: 0.5 }
                }
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "toastTitle"
                text: toastView.toast.title
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: StudioPalette.primary
            }
            Text {
                objectName: "toastDetail"
                visible: text !== ""
                text: toastView.toast.detail
                font.pixelSize: Typography.caption
                color: StudioPalette.secondary
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                width: Math.min(implicitWidth, 460)
            }
        }
    }

    Timer {
        objectName: "toastTimer"
        interval: toastView.timeout
        running: !toastView.leaving
        onTriggered: toastView.appState.toasts.clear(toastView.toast.id)
    }

    // Enters sliding up from the bottom edge, fading in and growing from 0.9.
    transform: Translate { id: shift; y: 0 }
    Component.onCompleted: {
        enter.start()
        pop = true
    }
    ParallelAnimation {
        id: enter
        NumberAnimation { target: shift; property: "y"; from: toastView.height + 20; to: 0; duration: Motion.duration(0.45, 0.75); easing.type: Motion.easing(0.75); easing.overshoot: Motion.overshoot(0.75) }
        NumberAnimation { target: toastView; property: "opacity"; from: 0; to: 1; duration: Motion.duration(0.45, 0.75) }
        NumberAnimation { target: toastView; property: "scale"; from: 0.9; to: 1; duration: Motion.duration(0.45, 0.75); easing.type: Easing.OutCubic }
    }
    // Leaves fading out and shrinking to 0.95, then goes away.
    function dismiss() {
        enter.stop()
        leave.start()
    }
    ParallelAnimation {
        id: leave
        NumberAnimation { target: toastView; property: "opacity"; to: 0; duration: Motion.duration(0.45, 0.75) }
        NumberAnimation { target: toastView; property: "scale"; to: 0.95; duration: Motion.duration(0.45, 0.75) }
        onFinished: toastView.destroy()
    }
}
