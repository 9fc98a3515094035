// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Vastrel
import VastrelTest

// Every control and symbol stands out at least 3:1 (WCAG's contrast ratio for graphics) from what it
// sits on, in the light palette and in a dark one, computed from the colours the window draws with.
ViewCase {
    name: "Contrast"

    // WCAG 2 relative luminance of an opaque colour.
    function luminance(c) {
        const channel = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
    }
    // `top` drawn over the opaque `bottom`.
    function over(top, bottom) {
        return Qt.rgba(top.r * top.a + bottom.r * (1 - top.a), top.g * top.a + bottom.g * (1 - top.a),
                       top.b * top.a + bottom.b * (1 - top.a), 1)
    }
    function ratio(a, b) {
        const la = luminance(a), lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    function test_controlsAndSymbolsStandOut_data() {
        return [{ tag: "light", palette: "light", dark: false }, { tag: "dark", palette: "dark", dark: true }]
    }
    function test_controlsAndSymbolsStandOut(data) {
        Fixture.usePalette(data.palette)
        tryCompare(StudioPalette, "dark", data.dark)
        const view = showContent({ mode: "Advanced",
                                   categories: [{ id: "buildfolders", bytes: 2000000, flags: "CA", group: "devTools" },
                                                { id: "npm", bytes: 3000000, flags: "D", group: "devTools" }] })
        const on = findChild(item(view, "row-npm"), "switch")
        const off = findChild(item(view, "row-buildfolders"), "switch")
        verify(on.checked && !off.checked, "one switch on, one off")
        const window = StudioPalette.windowBackground
        // The rows' card over the window, and over the background's blue glow at its brightest.
        const card = over(StudioPalette.material, window)
        const glow = over(StudioPalette.material, over(StudioPalette.tint(StudioPalette.blue, 0.34), window))
        const marks = [
            { name: "category symbol, gradient start", colour: StudioPalette.cyan },
            { name: "category symbol, gradient end", colour: StudioPalette.blue },
            { name: "outlines and focus rings", colour: StudioPalette.blue },
            { name: "a switch that is on", colour: on.palette.highlight },
            { name: "a switch that is off", colour: findChild(off, "switchOffOutline").border.color },
            { name: "a check box that is off, a symbol not selected", colour: StudioPalette.secondary },
        ]
        // A symbol's tile on either.
        const tile = StudioPalette.tint(StudioPalette.primary, 0.06)
        for (const background of [{ name: "window", colour: window }, { name: "card", colour: card },
                                  { name: "card on the glow", colour: glow }, { name: "tile", colour: over(tile, card) },
                                  { name: "tile on the glow", colour: over(tile, glow) }]) {
            for (const mark of marks) {
                const contrast = ratio(over(mark.colour, background.colour), background.colour)
                verify(contrast >= 3, mark.name + " on the " + background.name + ": " + contrast.toFixed(2) + ":1")
            }
        }
        // The check mark on a box that is on.
        verify(ratio(Qt.rgba(1, 1, 1, 1), StudioPalette.blue) >= 3, "check mark on its box")
        // A selected row's symbol is filled with the gradient measured above.
        verify(findChild(item(view, "row-npm"), "rowSymbol").gradient, "the symbol of a selected row")
    }
}
