// SPDX-License-Identifier: GPL-3.0-or-later
pragma Singleton
import QtQuick

// The text styles the views name, in logical pixels.
QtObject {
    readonly property int title2: 17
    readonly property int callout: 12
    readonly property int subheadline: 11
    readonly property int footnote: 10
    readonly property int caption: 10
    readonly property int caption2: 10
}
