import QtQuick
import QtQuick.Templates as T
import CorvelFocus

// The filled accent button for the main action of a place.
T.Button {
    id: control

    property int controlSize: ControlSize.Regular
    // An optional platform symbol drawn before the text.
    property string systemImage: ""
    readonly property var metrics: Kit.buttonMetrics(controlSize)
    // The accent by default; a destructive confirmation fills with the destructive colour.
    property color fill: ThemeColor.accent
    property color ink: ThemeColor.onAccent
    // Disabled, the button turns a neutral face with a grey label that still reads (a faded
    // accent left its label below legible contrast).
    readonly property color shownFill: enabled ? fill : ThemeColor.controlFill
    readonly property color shownInk: enabled ? ink : ThemeColor.disabledText

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(metrics.minHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: metrics.horizontalPadding
    rightPadding: metrics.horizontalPadding
    topPadding: 0
    bottomPadding: 0
    font: Kit.font(metrics.fontSize, Font.DemiBold)

    contentItem: ButtonLabel {
        text: control.text
        font: control.font
        color: control.shownInk
        systemImage: control.systemImage
    }

    background: Rectangle {
        radius: 6
        color: control.shownFill
        opacity: control.down ? 0.78 : 1
    }
}
