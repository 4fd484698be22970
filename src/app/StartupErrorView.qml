import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// What the window and the tray panel show when the activity store could not be opened: the
// first line of `errorText` as the title, the rest under it.
ColumnLayout {
    id: root

    property string errorText

    spacing: 6

    readonly property int lineBreak: errorText.indexOf("\n")
    Text {
        Layout.fillWidth: true
        text: root.lineBreak < 0 ? root.errorText : root.errorText.slice(0, root.lineBreak)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Kit.font(13, Font.Bold)
        color: ThemeColor.primaryText
    }
    Text {
        Layout.fillWidth: true
        text: root.lineBreak < 0 ? "앱을 다시 켜 볼래요? 계속 이러면 알려주세요." : root.errorText.slice(root.lineBreak + 1)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Kit.font(11)
        color: ThemeColor.secondaryText
    }
    CorvelSecondaryButtonStyle {
        Layout.topMargin: 4
        text: "종료"
        onClicked: Qt.quit()
    }
}
