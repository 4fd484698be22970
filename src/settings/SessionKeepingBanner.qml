import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The strip above the dashboard's pages once the keyring did not keep the sign-in: it says that
// the next start asks again, and why, until the user has read it.
Item {
    id: root

    required property SessionKeepingNotice notice

    visible: root.notice.shown
    implicitHeight: visible ? card.implicitHeight + 8 : 0

    Rectangle {
        id: card
        objectName: "session-keeping-banner"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        implicitHeight: row.implicitHeight + 20
        radius: 6
        color: Qt.rgba(ThemeColor.accent.r, ThemeColor.accent.g, ThemeColor.accent.b, 0.08)
        border.width: 1
        border.color: Qt.rgba(ThemeColor.accent.r, ThemeColor.accent.g, ThemeColor.accent.b, 0.25)

        RowLayout {
            id: row
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 8

            SymbolIcon {
                name: "exclamationmark.triangle.fill"
                color: ThemeColor.accent
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: root.notice.title
                    textFormat: Text.PlainText
                    font: Kit.font(13, Font.DemiBold)
                    color: ThemeColor.primaryText
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    text: root.notice.detail
                    textFormat: Text.PlainText
                    font: Kit.font(11.5)
                    color: ThemeColor.secondaryText
                    wrapMode: Text.Wrap
                }
            }
            CorvelSecondaryButtonStyle {
                objectName: "session-keeping-banner-close"
                controlSize: ControlSize.Small
                text: "확인"
                onClicked: root.notice.dismiss()
            }
        }
    }
}
