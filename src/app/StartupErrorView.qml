import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import CorvelFocus

// What the tray panel shows when the activity store could not be opened.
ColumnLayout {
    id: root

    property string errorText

    spacing: 6

    Text {
        Layout.fillWidth: true
        text: root.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Kit.font(13, Font.Bold)
        color: ThemeColor.primaryText
    }
    Text {
        Layout.fillWidth: true
        text: "앱을 다시 켜 볼래요? 계속 이러면 알려주세요."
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
