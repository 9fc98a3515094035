// SPDX-License-Identifier: GPL-3.0-or-later
pragma Singleton
import QtQuick

// The shared colours. The fixed ones are the product's own; the rest follow the system palette,
// so the window reads well on light and dark desktops.
QtObject {
    // The product's blue and cyan, each made lighter or darker where the palette needs it for
    // controls and symbols to stand out at least 3:1 from what they sit on (tst_contrast checks).
    readonly property color blue: dark ? "#6e8bff" : Qt.rgba(0.2, 0.35, 0.98, 1)
    readonly property color cyan: dark ? Qt.rgba(0.1, 0.75, 0.95, 1) : "#0a7fb5"
    readonly property var colors: [cyan, blue]
    readonly property color orange: "#ff9500"
    readonly property color purple: "#af52de"

    readonly property SystemPalette system: SystemPalette { colorGroup: SystemPalette.Active }
    readonly property bool dark: system.window.hslLightness < 0.5

    readonly property color primary: system.windowText
    readonly property color secondary: tint(primary, dark ? 0.62 : 0.58)
    readonly property color tertiary: tint(primary, dark ? 0.4 : 0.36)
    readonly property color windowBackground: system.window
    // The regular material: the base colour, a little see-through over the background's spots.
    readonly property color material: tint(system.base, dark ? 0.55 : 0.72)
    // The outline of a switch or box that is off: the style draws its track faint on either palette.
    readonly property color switchOffOutline: tint(primary, dark ? 0.45 : 0.5)

    function tint(colour, alpha) {
        return Qt.rgba(colour.r, colour.g, colour.b, alpha)
    }
}
