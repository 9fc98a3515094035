// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// A spring by response and damping fraction, as Motion turns it into an eased animation.
NumberAnimation {
    property real response: 0.5
    property real dampingFraction: 1.0
    duration: Motion.duration(response, dampingFraction)
    easing.type: Motion.easing(dampingFraction)
    easing.overshoot: Motion.overshoot(dampingFraction)
}
