import QtQuick
import CorvelFocus

// A pulsing placeholder bar; screens stack several while their content loads. The item's
// height is the bar's; the bar covers `widthRatio` of the item's width from the leading edge.
Item {
    id: root

    property real widthRatio: 1.0
    property bool pulse: false

    implicitHeight: 12

    Rectangle {
        width: root.width * Math.max(0, Math.min(1, root.widthRatio))
        height: root.height
        radius: 6
        color: ThemeColor.secondaryText
        opacity: root.pulse ? 0.1 : 0.2

        Behavior on opacity {
            NumberAnimation { duration: 900; easing.type: Easing.InOutQuad }
        }
    }

    // Swing between the two ends for as long as the bar is on screen.
    Timer {
        interval: 900
        repeat: true
        running: root.visible
        triggeredOnStart: true
        onTriggered: root.pulse = !root.pulse
    }
}
