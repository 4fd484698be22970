import QtQuick
import CorvelFocus

// The widget's square check box: the fixed gold fill when on (the same in light and dark), a
// grey border when off. It reacts to nothing itself; the row's button around it does.
Item {
    id: root

    property bool isOn: false
    property real size: 15

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: 3
        color: root.isOn ? WidgetPalette.accentFill : "transparent"
        border.width: 2
        border.color: root.isOn ? WidgetPalette.accentFill : WidgetPalette.checkboxBorder
    }

    SymbolIcon {
        visible: root.isOn
        anchors.centerIn: parent
        width: root.size * 0.58
        height: width
        name: "checkmark"
        color: WidgetPalette.checkmark
        weight: Font.ExtraBold
    }
}
