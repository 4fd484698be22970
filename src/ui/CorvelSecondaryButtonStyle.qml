import QtQuick
import QtQuick.Templates as T
import CorvelFocus

// The outlined button for every action but the main one.
T.Button {
    id: control

    property int controlSize: ControlSize.Regular
    property string systemImage: ""
    readonly property var metrics: Kit.buttonMetrics(controlSize)
    property color ink: ThemeColor.primaryText
    // Disabled, the label and outline turn the disabled grey, which still reads.
    readonly property color shownInk: enabled ? ink : ThemeColor.disabledText

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(metrics.minHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: metrics.horizontalPadding
    rightPadding: metrics.horizontalPadding
    topPadding: 0
    bottomPadding: 0
    font: Kit.font(metrics.fontSize, Font.Medium)

    contentItem: ButtonLabel {
        text: control.text
        font: control.font
        color: control.shownInk
        systemImage: control.systemImage
    }

    // Nearly but not fully clear, so the whole shape takes clicks.
    background: Rectangle {
        radius: 6
        color: Qt.rgba(control.shownInk.r, control.shownInk.g, control.shownInk.b, control.down ? 0.08 : 0.001)
        border.width: 1
        border.color: Qt.rgba(control.shownInk.r, control.shownInk.g, control.shownInk.b, 0.16)
    }
}
