import QtQuick
import CorvelFocus

// Compact rows' marks: a green dot for the current to-do, an urgency-coloured dot.
Row {
    id: root

    property bool isNow: false
    property string urgency: ""

    readonly property string urgencyLabel: Kit.urgencyLabel(urgency)

    spacing: 3

    Rectangle {
        visible: root.isNow
        width: 6
        height: 6
        radius: 3
        color: ThemeColor.systemGreen
        Accessible.role: Accessible.StaticText
        Accessible.name: "지금 하는 중"
    }

    Rectangle {
        visible: root.urgencyLabel !== ""
        width: 6
        height: 6
        radius: 3
        color: Kit.urgencyColor(root.urgency, ThemeColor.isDark)
        Accessible.role: Accessible.StaticText
        Accessible.name: root.urgencyLabel
    }
}
