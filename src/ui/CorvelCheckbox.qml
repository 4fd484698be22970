import QtQuick
import CorvelFocus

// A square check box; it reacts to nothing itself: callers put it inside a plain button
// whose action toggles their own state. The whole square takes clicks.
Item {
    id: root

    property bool isOn: false
    property real size: 16

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: 3
        color: root.isOn ? ThemeColor.accent : "transparent"
        border.width: 2
        border.color: root.isOn ? ThemeColor.accent : ThemeColor.controlBorder
    }

    SymbolIcon {
        visible: root.isOn
        anchors.centerIn: parent
        width: root.size * 0.58
        height: width
        name: "checkmark"
        color: ThemeColor.onAccent
        weight: Font.ExtraBold
    }
}
