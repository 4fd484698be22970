import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The forms' focus switch: a flame in a 34 × 30 frame, gold and filled while on.
AbstractButton {
    id: button

    property bool isOn: false

    implicitWidth: 34
    implicitHeight: 30
    Accessible.role: Accessible.Button
    Accessible.name: isOn ? "집중 끄기" : "집중 켜기"
    ToolTip.visible: hovered
    ToolTip.text: isOn ? "지금 집중에서 빼기" : "지금 집중에 넣기"
    ToolTip.delay: 600

    background: Rectangle {
        radius: 6
        color: button.isOn ? ThemeColor.accentSoft : "transparent"
        border.width: 1
        border.color: button.isOn ? ThemeColor.accentBorder
                                  : Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.16)
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            width: 14
            height: 14
            name: button.isOn ? "flame.fill" : "flame"
            weight: Font.DemiBold
            color: button.isOn ? ThemeColor.accentText : ThemeColor.secondaryText
        }
    }
}
