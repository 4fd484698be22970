import QtQuick
import CorvelFocus

// Marks the gallery's example entry.
Rectangle {
    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight + 2
    radius: height / 2
    color: Qt.rgba(ThemeColor.secondaryText.r, ThemeColor.secondaryText.g, ThemeColor.secondaryText.b, 0.15)

    Text {
        id: label
        anchors.centerIn: parent
        text: "예시"
        textFormat: Text.PlainText
        font: Kit.font(9, Font.DemiBold)
        color: ThemeColor.secondaryText
    }
}
