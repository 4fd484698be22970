import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The warning strip above the dashboard's pages while a reading permission is off; nothing at
// all while both are on.
Item {
    id: root

    required property PermissionBannerModel model
    readonly property color orange: "#FF9500"

    visible: root.model.shown
    implicitHeight: visible ? card.implicitHeight + 8 : 0

    Rectangle {
        id: card
        objectName: "permission-banner"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        implicitHeight: row.implicitHeight + 20
        radius: 6
        color: Qt.rgba(1, 0.584, 0, 0.08)
        border.width: 1
        border.color: Qt.rgba(1, 0.584, 0, 0.2)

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
                color: root.orange
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: root.model.title
                    textFormat: Text.PlainText
                    font: Kit.font(13, Font.DemiBold)
                    color: ThemeColor.primaryText
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    text: root.model.detail
                    textFormat: Text.PlainText
                    font: Kit.font(11.5)
                    color: ThemeColor.secondaryText
                    wrapMode: Text.Wrap
                }
            }
            CorvelSecondaryButtonStyle {
                objectName: "permission-banner-open"
                visible: root.model.offersSettings
                controlSize: ControlSize.Small
                text: "권한 켜러 가기"
                onClicked: root.model.openSettings()
            }
        }
    }
}
