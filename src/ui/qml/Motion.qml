// SPDX-License-Identifier: GPL-3.0-or-later
pragma Singleton
import QtQuick

// Springs are given by response (seconds) and damping fraction. Qt has no such spring for property
// animations, so each becomes an eased animation that settles in the same time and overshoots as
// much as that spring would.
QtObject {
    function duration(response, dampingFraction) {
        // 2 % settling time of a spring whose undamped period is `response`.
        const settle = dampingFraction >= 1 ? 0.93 * response : 0.64 * response / Math.max(dampingFraction, 0.1)
        return Math.round(1000 * Math.min(settle, 2.0))
    }
    function easing(dampingFraction) {
        return dampingFraction >= 0.95 ? Easing.OutCubic : Easing.OutBack
    }
    function overshoot(dampingFraction) {
        if (dampingFraction >= 0.95) return 0
        const peak = Math.exp(-Math.PI * dampingFraction / Math.sqrt(1 - dampingFraction * dampingFraction))
        // OutBack's overshoot 1.70158 peaks 10 % past the target.
        return 17.0158 * peak
    }
    // Progress (0 to 1, overshooting a little for an underdamped spring) of such a spring `elapsed`
    // seconds after it started, for entrances that many items play from one clock.
    function spring(elapsed, response, dampingFraction) {
        const length = duration(response, dampingFraction) / 1000
        const t = Math.max(0, Math.min(1, elapsed / length)) - 1
        if (dampingFraction >= 0.95) return 1 + t * t * t
        const s = overshoot(dampingFraction)
        return 1 + t * t * ((s + 1) * t + s)
    }

    // The content transitions of changing numbers and symbols: a short cross-fade.
    readonly property int fade: 180
}
