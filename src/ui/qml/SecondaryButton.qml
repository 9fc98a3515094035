import QtQuick
import QtQuick.Controls

// The quiet button: primary-coloured label on a faint rounded fill that deepens while pressed.
AbstractButton {
    id: button
    property string symbol
    property bool busy: false
    property real fontSize: 12
    property bool pulse: false  // the symbol pulses, as while memory is being released

    horizontalPadding: 12
    verticalPadding: 7
    font.pixelSize: fontSize
    font.weight: Font.DemiBold
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    opacity: enabled ? 1 : 0.45
    scale: pressed ? 0.97 : 1
    Behavior on scale { Spring { response: 0.2; dampingFraction: 1.0 } }

    background: Rectangle {
        radius: 10
        color: StudioPalette.tint(StudioPalette.primary, button.pressed ? 0.12 : 0.07)
        border.width: button.visualFocus ? 2 : 0
        border.color: StudioPalette.blue
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Item {
                width: Math.max(glyph.implicitWidth, wheel.implicitWidth)
                height: parent.height
                visible: button.symbol !== "" || button.busy
                Symbol {
                    id: glyph
                    anchors.centerIn: parent
                    name: button.symbol
                    size: button.fontSize
                    weight: Font.DemiBold
                    visible: !button.busy
                    SequentialAnimation on opacity {
                        running: button.pulse
                        loops: Animation.Infinite
                        alwaysRunToEnd: true
                        NumberAnimation { to: 0.35; duration: 500; easing.type: Easing.InOutQuad }
                        NumberAnimation { to: 1; duration: 500; easing.type: Easing.InOutQuad }
                    }
                }
                Spinner {
                    id: wheel
                    anchors.centerIn: parent
                    size: button.fontSize
                    visible: button.busy
                }
            }
            FadeText {
                text: button.text
                font: button.font
                color: StudioPalette.primary
            }
        }
    }
}
