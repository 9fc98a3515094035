// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick

// Dots that fly out from the gauge after a clean. They replay at every change of `trigger`, never
// when the view first appears, and never take the pointer.
Item {
    id: burst
    property int trigger: 0
    property int count: 8
    property bool fired: false
    // 0: dots on the inner ring, whole; 1: flown out, shrunk and gone.
    property real progress: fired ? 1 : 0
    readonly property alias running: flight.running
    // A trigger bound to a non-zero value changes once while the view is created; that is no burst.
    property bool created: false
    Component.onCompleted: created = true

    enabled: false
    opacity: running || fired ? 1 : 0
    Accessible.ignored: true

    Repeater {
        model: burst.count
        Symbol {
            required property int index
            readonly property real angle: index / burst.count * 2 * Math.PI
            readonly property real radius: 60 + 50 * burst.progress
            x: burst.width / 2 + radius * Math.cos(angle) - width / 2
            y: burst.height / 2 + radius * Math.sin(angle) - height / 2
            name: "circle.fill"
            size: 5
            color: StudioPalette.colors[index % 2]
            opacity: 1 - burst.progress
            scale: 1 - 0.7 * burst.progress
        }
    }

    onTriggerChanged: {
        if (!created) return
        flight.stop()
        fired = false
        progress = 0
        flight.start()
    }
    NumberAnimation {
        id: flight
        target: burst
        property: "progress"
        from: 0
        to: 1
        duration: 900
        easing.type: Easing.OutQuad
        onFinished: burst.fired = true
    }
}
