import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// Says why the AI cannot run on this machine yet and offers the ways on: the download page, a
// re-check and the install command for a terminal.
Rectangle {
    id: notice

    // The status's notice text; empty shows no first line.
    property string message: ""
    signal recheck()

    readonly property color tint: ThemeColor.colorFromHex("#E8B75C")

    implicitWidth: column.implicitWidth + 24
    implicitHeight: column.implicitHeight + 24
    radius: 6
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.08)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.35)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: notice.message !== ""
            text: notice.message
            font.pixelSize: 12
            color: ThemeColor.primaryText
            wrapMode: Text.Wrap
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: NodeNotice.caption
            font.pixelSize: 10
            color: ThemeColor.secondaryText
            wrapMode: Text.Wrap
        }
        RowLayout {
            spacing: 8
            CorvelPrimaryButtonStyle {
                text: "Node 받으러 가기"
                onClicked: NodeNotice.openNodeDownloadPage()
            }
            CorvelSecondaryButtonStyle {
                text: "다시 확인"
                onClicked: notice.recheck()
            }
            CorvelSecondaryButtonStyle {
                text: "터미널로 깔기"
                onClicked: NodeNotice.copyInstallCommand()
                ToolTip.visible: hovered
                ToolTip.text: NodeNotice.installCommand + Kit.particle(NodeNotice.installCommand, "을/를") + " 복사해요"
            }
        }
    }
}
