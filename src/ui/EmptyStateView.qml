import QtQuick
import CorvelFocus

// Where a screen has nothing to show: a centred title and explanation in all the space given,
// and the action that makes the first thing when there is one.
Item {
    id: root

    property string title
    property string message
    // The action's button title; none shows no button.
    property string actionTitle: ""
    signal action()

    implicitWidth: Math.max(titleText.implicitWidth, messageText.implicitWidth) + 64
    implicitHeight: column.implicitHeight + 64

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.max(0, root.width - 64)
        spacing: 8

        Text {
            id: titleText
            textFormat: Text.PlainText
            width: column.width
            text: root.title
            font: Kit.font(16, Font.DemiBold)
            color: ThemeColor.primaryText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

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

        Item {
            visible: root.actionTitle !== ""
            width: column.width
            height: actionButton.implicitHeight + 8
            CorvelPrimaryButtonStyle {
                id: actionButton
                objectName: root.objectName + "Action"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                text: root.actionTitle
                onClicked: root.action()
            }
        }
    }
}
