import QtQuick
import CorvelFocus

// A failed load: the message, centred, and "다시 시도", which emits retry().
Item {
    id: root

    property string message
    property int controlSize: ControlSize.Regular
    signal retry()

    implicitWidth: Math.max(messageText.implicitWidth, retryButton.implicitWidth) + 64
    implicitHeight: column.implicitHeight + 64

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.max(0, root.width - 64)
        spacing: 12

        Text {
            id: messageText
            textFormat: Text.PlainText
            width: column.width
            text: root.message
            font: Kit.font(13)
            color: ThemeColor.secondaryText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        CorvelPrimaryButtonStyle {
            id: retryButton
            anchors.horizontalCenter: parent.horizontalCenter
            text: "다시 시도"
            controlSize: root.controlSize
            onClicked: root.retry()
        }
    }
}
