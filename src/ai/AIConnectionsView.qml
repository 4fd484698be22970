import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The AI connections of the account: run-on-this-machine switch, Node notice, one row per
// connection, the pending device login and the confirmation before logging in or out.
ColumnLayout {
    id: root

    required property AIConnectionsModel model

    spacing: 14

    function syncOnScreen() {
        if (visible)
            model.appear()
        else
            model.disappear()
    }
    Component.onCompleted: syncOnScreen()
    onVisibleChanged: syncOnScreen()
    Component.onDestruction: model.disappear()

    RowLayout {
        spacing: 6
        SymbolIcon {
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            name: "sparkles"
            color: ThemeColor.primaryText
        }
        Label {
            text: "내 AI"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: ThemeColor.primaryText
        }
    }

    Label {
        Layout.fillWidth: true
        text: root.model.serviceAbsent
              ? "지금 쓰는 서버는 이 컴퓨터의 로컬 백엔드예요. 여기에는 AI가 없어서 이 탭에서 연결할 것이 없어요. AI는 호스팅 백엔드에 연결해야 쓸 수 있어요."
              : "내 AI 구독을 연결하면 모바일과 Focus에서 함께 사용할 수 있어요."
        font.pixelSize: 12
        color: ThemeColor.secondaryText
        wrapMode: Text.Wrap
    }

    BusyIndicator {
        visible: root.model.loading
        running: visible
        Layout.preferredWidth: 24
        Layout.preferredHeight: 24
    }

    Label {
        Layout.fillWidth: true
        visible: root.model.isLoaded && !root.model.accountEnabled
        text: "내 AI 연결을 준비하고 있어요. 잠시 후 다시 연결해 주세요."
        color: ThemeColor.secondaryText
        wrapMode: Text.Wrap
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: root.model.accountEnabled
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: "이 컴퓨터에서 AI 실행"
                color: ThemeColor.primaryText
            }
            Item { Layout.fillWidth: true }
            CorvelSecondaryButtonStyle {
                text: root.model.localToggleTitle
                enabled: root.model.localToggleEnabled
                onClicked: root.model.toggleLocalAI()
            }
        }

        NodeMissingNotice {
            Layout.fillWidth: true
            visible: root.model.showsNodeNotice
            message: root.model.nodeNoticeMessage
            onRecheck: root.model.recheckNode()
        }

        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: root.model.runnerMessage !== ""
            text: root.model.runnerMessage
            font.pixelSize: 10
            color: ThemeColor.secondaryText
            wrapMode: Text.Wrap
        }

        Label {
            Layout.fillWidth: true
            visible: root.model.showsEmptyHint
            text: "위의 AI 켜기를 누르면 이 컴퓨터에 AI를 연결할 수 있어요."
            color: ThemeColor.secondaryText
            wrapMode: Text.Wrap
        }

        Column {
            Layout.fillWidth: true
            visible: connectionRows.count > 0
            spacing: 14
            Repeater {
                id: connectionRows
                model: root.model.rows
                delegate: AIConnectionRowView {
                    required property var modelData
                    width: parent.width
                    row: modelData
                    onTriggered: (action) => root.model.trigger(action, modelData.id)
                    onModelChosen: (value) => root.model.chooseModel(modelData.id, value)
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: root.model.loginPending
        spacing: 6
        Label {
            text: "공식 페이지에 이 코드를 입력하세요"
            font.pixelSize: 12
            color: ThemeColor.primaryText
        }
        TextEdit {
            text: root.model.userCode
            readOnly: true
            selectByMouse: true
            font.family: "monospace"
            font.pixelSize: 17
            color: ThemeColor.primaryText
        }
        CorvelPrimaryButtonStyle {
            text: "공식 페이지에서 인증"
            onClicked: root.model.openLoginPage()
        }
    }

    Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        visible: root.model.message !== "" && !root.model.serviceAbsent
        text: root.model.message
        font.pixelSize: 10
        color: ThemeColor.secondaryText
        wrapMode: Text.Wrap
    }

    BusyIndicator {
        visible: root.model.busy
        running: visible
        Layout.preferredWidth: 24
        Layout.preferredHeight: 24
    }

    Label {
        Layout.fillWidth: true
        visible: !root.model.serviceAbsent
        text: "연결이 끊겨도 다른 AI로 자동 전환하지 않아요. 컴퓨터 실행에는 Node.js 22 이상과 공식 AI 도구가 필요해요."
        font.pixelSize: 10
        color: ThemeColor.secondaryText
        wrapMode: Text.Wrap
    }

    // Keeps the content at the top when the view is given more height than it needs.
    Item {
        Layout.fillHeight: true
    }

    CorvelConfirmDialog {
        id: confirmation
        objectName: "confirmation"
        visible: root.model.confirmationShown
        title: root.model.confirmationTitle
        message: root.model.confirmationMessage
        destructive: root.model.confirmationDestructive
        onAccepted: root.model.confirmPendingCommand()
        onRejected: root.model.dismissConfirmation()
        onClosed: root.model.dismissConfirmation()
    }
}
