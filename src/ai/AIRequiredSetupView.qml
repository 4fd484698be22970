import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// Shown instead of the dashboard until the account's AI is connected and chosen.
CorvelScrollView {
    id: root

    required property AISetupGateModel model

    implicitWidth: 560
    implicitHeight: 500
    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn

    Item {
        width: root.availableWidth
        implicitHeight: column.implicitHeight + 56

        ColumnLayout {
            id: column
            x: 28
            y: 28
            width: Math.min(650, parent.width - 56)
            spacing: 18

            Label {
                Layout.fillWidth: true
                text: "시작하기 전에 AI를 연결해 주세요"
                font.pixelSize: 17
                font.bold: true
                color: ThemeColor.primaryText
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                text: "Corvel는 연결한 AI 구독으로 활동을 정리해요. 로그인 후 ‘이 AI 사용’을 선택하면 준비가 끝나요."
                color: ThemeColor.secondaryText
                wrapMode: Text.Wrap
            }
            AIConnectionsView {
                Layout.fillWidth: true
                model: root.model.connections
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: root.model.message !== ""
                text: root.model.message
                font.pixelSize: 10
                color: "#E8913A"
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.fillWidth: true
                CorvelSecondaryButtonStyle {
                    text: "다른 계정으로 로그인"
                    onClicked: root.model.switchAccount()
                }
                Item { Layout.fillWidth: true }
                CorvelPrimaryButtonStyle {
                    text: root.model.continueTitle
                    enabled: !root.model.checking
                    onClicked: root.model.verifyAndContinue()
                }
            }
        }
    }
}
