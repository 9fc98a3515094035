// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// The continuous pulse of a symbol whose category is being worked on.
SequentialAnimation {
    loops: Animation.Infinite
    alwaysRunToEnd: true
    NumberAnimation { to: 0.35; duration: 500; easing.type: Easing.InOutQuad }
    NumberAnimation { to: 1; duration: 500; easing.type: Easing.InOutQuad }
}
