// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vastrel

// The window's content: background, sidebar, divider and main pane, with the current message
// floating at the bottom centre.
Item {
    id: content
    required property AppState appState

    Background {
        anchors.fill: parent
        busy: content.appState.cleanRun.isCleaning
    }
    Sidebar {
        id: sidebar
        objectName: "sidebar"
        width: 300
        height: parent.height
        appState: content.appState
    }
    Rectangle {
        id: divider
        x: sidebar.width
        width: 1
        height: parent.height
        color: StudioPalette.tint(StudioPalette.primary, 0.25)
        opacity: 0.4
    }
    MainPane {
        objectName: "mainPane"
        x: divider.x + divider.width
        width: parent.width - x
        height: parent.height
        appState: content.appState
    }

    ConfirmFreeUpSheet {
        id: confirmSheet
        appState: content.appState
    }
    Connections {
        target: content.appState.cleanRun
        function onConfirmationRequested() { confirmSheet.open() }
    }
    PathToCopyDialog {
        z: 2  // over the review sheet a path can be revealed from
        appState: content.appState
    }
    ReviewSheet {
        id: reviewSheet
        z: 1  // over the question a review can be opened from
        appState: content.appState
    }
    Connections {
        target: content.appState.review
        function onReviewRequested() { reviewSheet.open() }
    }
    KeptItemsSheet {
        id: keptSheet
        z: 2  // over the review it can be opened from
        appState: content.appState
    }
    Connections {
        target: content.appState.keeps
        function onItemsRequested() { keptSheet.open() }
    }

    // One view per message; a replaced one leaves while its successor comes in, and its timer goes with it.
    Item {
        id: toastHost
        objectName: "toastHost"
        anchors.fill: parent
        property ToastView current: null
        property int toastTimeout: 5000

        function sync() {
            const toast = content.appState.toasts.toast
            if (current && toast && current.toast.id === toast.id) return
            if (current) current.dismiss()
            current = toast ? toastComponent.createObject(toastHost, { toast: toast, appState: content.appState,
                                                                     timeout: toastTimeout }) : null
        }
        Component.onCompleted: sync()
        Connections {
            target: content.appState.toasts
            function onToastChanged() { toastHost.sync() }
        }
        Component {
            id: toastComponent
            ToastView {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20
            }
        }
    }
}
