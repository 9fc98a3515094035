// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vastrel

// The start-up volume as a ring: how full it is, with the share a Free Up would free lightened at
// the end of the used arc, the free space in the middle and what is ready to free below.
Item {
    id: gauge
    required property AppState appState

    readonly property real total: appState.system.diskTotal
    readonly property real free: appState.system.diskFree
    readonly property real pending: appState.figures.reclaimableBytes
    readonly property bool busy: appState.cleanRun.isCleaning || appState.isScanning

    // Both turn true once, just after the gauge appears, and never back: the used arc sweeps in
    // from empty and the spinner turns from then on.
    property bool drawn: false
    property bool spin: false

    // The ring's fractions (0 to 1) of a disk of `total` bytes with `free` of them free, of which a
    // Free Up would free `pending`: the used arc ends at `used`, the pending arc runs from `start`
    // to `used`. A total below one byte is a disk not read yet; more free than total counts as
    // nothing used.
    function fractions(total, free, pending, drawn) {
        if (!(total >= 1)) return { used: 0, pending: 0, start: 0 }
        const share = Math.max(total - free, 0) / total
        const used = drawn ? share : 0
        const part = Math.min(pending / total, share)
        return { used: used, pending: part, start: Math.max(used - part, 0) }
    }

    readonly property var arcs: fractions(total, free, pending, drawn)
    // What the ring shows, following `arcs` with their animations.
    property real usedShown: arcs.used
    property real pendingShown: arcs.pending
    readonly property real startShown: Math.max(usedShown - pendingShown, 0)
    property bool sweeping: false
    Behavior on usedShown {
        Spring {
            response: gauge.sweeping ? 1.2 : 1.0
            dampingFraction: gauge.sweeping ? 0.85 : 0.88
        }
    }
    Behavior on pendingShown { NumberAnimation { duration: 500; easing.type: Easing.InOutQuad } }

    // Keeps the burst around the gauge centred on the ring, which the sidebar places by this height.
    implicitWidth: 156
    implicitHeight: 156 + 12 + 34

    Component.onCompleted: {
        spin = true
        reveal.start()
    }
    Timer {
        id: reveal
        interval: 100
        onTriggered: {
            gauge.sweeping = true
            gauge.drawn = true
            sweepEnd.start()
        }
    }
    Timer {
        id: sweepEnd
        interval: Motion.duration(1.2, 0.85)
        onTriggered: gauge.sweeping = false
    }

    // One circle of the ring, stroked 12 wide from `from` to `to` (fractions of a turn clockwise
    // from the top; the spinner's from the right, as it turns anyway), on a canvas with room
    // around it for the shadow.
    component Arc: Canvas {
        id: arc
        property real from: 0
        property real to: 1
        property color color: "transparent"
        property bool gradient: false
        property bool comet: false
        property bool shadow: false
        // Only the shadow the stroke would cast, with the stroke itself left out.
        property bool shadowOnly: false
        property string cap: "butt"
        readonly property real margin: 14
        readonly property real ringSize: 156
        readonly property real stroke: 12

        anchors.centerIn: parent
        width: ringSize + 2 * margin
        height: width
        Accessible.ignored: true

        onFromChanged: requestPaint()
        onToChanged: requestPaint()
        onColorChanged: requestPaint()

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (to <= from) return
            const c = width / 2
            const top = -Math.PI / 2
            ctx.lineWidth = stroke
            ctx.lineCap = cap
            if (gradient) {
                // The gradient runs from the top-leading to the bottom-trailing corner before the
                // ring is turned a quarter back so that it starts at the top.
                const g = ctx.createLinearGradient(margin, margin + ringSize, margin + ringSize, margin)
                g.addColorStop(0, StudioPalette.cyan)
                g.addColorStop(1, StudioPalette.blue)
                ctx.strokeStyle = g
            } else if (comet) {
                // Clear at the tail, bright at the head.
                const g = ctx.createConicalGradient(c, c, 0)
                g.addColorStop(0, Qt.rgba(1, 1, 1, 0))
                g.addColorStop(1 - to, Qt.rgba(1, 1, 1, 0.9))
                g.addColorStop(1, Qt.rgba(1, 1, 1, 0))
                ctx.strokeStyle = g
            } else {
                ctx.strokeStyle = shadowOnly ? "black" : color  // a shadow takes its strength from the stroke
            }
            if (shadow || shadowOnly) {
                ctx.shadowColor = StudioPalette.tint(StudioPalette.blue, 0.28)
                ctx.shadowBlur = 10
                ctx.shadowOffsetY = 2
            }
            if (shadowOnly) {
                // The stroke is drawn a canvas-width off to the left and its shadow cast back into view.
                ctx.translate(-width, 0)
                ctx.shadowOffsetX = width
            }
            const start = comet ? 0 : top
            ctx.beginPath()
            ctx.arc(c, c, (ringSize - stroke) / 2, start + 2 * Math.PI * from, start + 2 * Math.PI * to, false)
            ctx.stroke()
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        Item {
            id: ring
            objectName: "ring"
            width: 156
            height: 156

            Arc {
                objectName: "track"
                color: StudioPalette.tint(StudioPalette.primary, 0.07)
            }
            // A blurred shadow is slow to paint on the processor: it is painted once for where the
            // used arc comes to rest and shown once it is there, while the arc itself moves unshadowed.
            Arc {
                objectName: "usedShadow"
                to: gauge.arcs.used
                shadowOnly: true
                renderStrategy: Canvas.Threaded
                cap: "round"
                // Gone at once when the arc moves off, faded in once it is back.
                readonly property bool settled: Math.abs(gauge.usedShown - gauge.arcs.used) < 0.002
                opacity: settled ? 1 : 0
                visible: settled
                Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
            }
            Arc {
                objectName: "usedArc"
                to: gauge.usedShown
                gradient: true
                cap: "round"
            }
            Arc {
                objectName: "pendingArc"
                from: gauge.startShown
                to: gauge.usedShown
                color: Qt.rgba(1, 1, 1, 0.5)
                opacity: gauge.pending > 0 ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.InOutQuad } }
            }
            Arc {
                id: spinner
                objectName: "busySpinner"
                to: 0.14
                comet: true
                cap: "round"
                opacity: gauge.busy ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.InOutQuad } }
                // Turns only while it can be seen, so an idle window does not redraw.
                RotationAnimator on rotation {
                    from: 0
                    to: 360
                    duration: 1800
                    loops: Animation.Infinite
                    running: gauge.spin && spinner.visible
                }
            }

            Column {
                anchors.centerIn: parent
                spacing: 3
                FadeText {
                    objectName: "freeText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: gauge.appState.formatBytes(gauge.free)
                    font.pixelSize: 26
                    font.weight: Font.DemiBold
                    color: StudioPalette.primary
                }
                FadeText {
                    objectName: "totalText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("free of %1").arg(gauge.appState.formatBytes(gauge.total))
                    font.pixelSize: Typography.caption
                    color: StudioPalette.secondary
                }
            }
        }

        Row {
            id: line
            objectName: "pendingLine"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 5
            // Nothing is said about what is ready to free before it was measured, nor while a scan runs.
            opacity: gauge.appState.figures.totalKnown ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
            readonly property bool nothing: gauge.pending < 1
            Symbol {
                objectName: "pendingSymbol"
                anchors.verticalCenter: parent.verticalCenter
                name: line.nothing ? "checkmark.circle" : "arrow.down.circle"
                size: Typography.footnote
                weight: Font.Medium
                color: StudioPalette.secondary
            }
            FadeText {
                objectName: "pendingText"
                anchors.verticalCenter: parent.verticalCenter
                text: line.nothing ? qsTr("Nothing to free")
                    : qsTr("%1 ready to free").arg(gauge.appState.formatBytes(gauge.pending))
                font.pixelSize: Typography.footnote
                font.weight: Font.Medium
                color: StudioPalette.secondary
            }
        }
    }
}
