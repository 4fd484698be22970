import QtQuick
import QtQuick.Templates as T
import CorvelFocus

// The one scroll bar of the program: a thin rounded thumb at the edge that shows while the view
// scrolls or the pointer is on it, wider under the pointer; no track.
T.ScrollBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 2
    hoverEnabled: true
    visible: policy !== T.ScrollBar.AlwaysOff
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    contentItem: Rectangle {
        readonly property real thickness: control.hovered || control.pressed ? 8 : 5
        implicitWidth: control.interactive ? thickness : 2
        implicitHeight: control.interactive ? thickness : 2
        radius: Math.min(width, height) / 2
        color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b,
                       control.pressed ? 0.5 : control.hovered ? 0.4 : 0.3)
        // Nothing to scroll, no thumb, even when the bar is asked to stay.
        opacity: control.size < 1.0 && (control.policy === T.ScrollBar.AlwaysOn || control.active) ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
