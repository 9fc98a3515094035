// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// A button's label: its symbol, or a spinner while busy, before its text, centred in the space the
// button gives it. A file of its own so the buttons' deferred content items need no ids.
Item {
    id: label
    property string symbol
    property bool busy: false
    property bool pulse: false  // the symbol pulses
    property string text
    property font font
    property color color
    property color spinnerColor: color
    property real spacing: 8
    property real symbolSize
    property int symbolWeight: Font.Normal

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Row {
        id: row
        anchors.centerIn: parent
        spacing: label.spacing
        Item {
            width: Math.max(glyph.implicitWidth, wheel.implicitWidth)
            height: parent.height
            visible: label.symbol !== "" || label.busy
            Symbol {
                id: glyph
                anchors.centerIn: parent
                name: label.symbol
                size: label.symbolSize
                weight: label.symbolWeight
                color: label.color
                visible: !label.busy
                SequentialAnimation on opacity {
                    running: label.pulse
                    loops: Animation.Infinite
                    alwaysRunToEnd: true
                    NumberAnimation { to: 0.35; duration: 500; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: 1; duration: 500; easing.type: Easing.InOutQuad }
                }
            }
            Spinner {
                id: wheel
                anchors.centerIn: parent
                size: label.symbolSize
                color: label.spinnerColor
                visible: label.busy
            }
        }
        FadeText {
            text: label.text
            font: label.font
            color: label.color
        }
    }
}
