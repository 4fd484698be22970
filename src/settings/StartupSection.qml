import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// Launch at login: the state read afresh each time the section shows, and the switch (or, while
// the desktop waits for approval, the way to its settings). Refused changes reach the toast.
ColumnLayout {
    id: root

    required property SettingsViewModel model
    readonly property LoginItemService loginItem: model.loginItem

    spacing: 12
    Component.onCompleted: root.model.refreshLoginItem()

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3
            Label {
                text: "컴퓨터를 켜면 자동으로 시작"
                font: Kit.font(13, Font.Medium)
                color: ThemeColor.primaryText
            }
            Label {
                textFormat: Text.PlainText
                objectName: "startup-description"
                Layout.fillWidth: true
                text: root.loginItem.needsApproval ? "데스크톱 설정의 자동 시작 항목에서 코르벨 포커스를 켜 주세요."
                    : root.loginItem.isOn ? "컴퓨터를 켜면 알아서 시작해요. 기록이 빈 날이 생기지 않아요."
                    : "지금은 컴퓨터를 켤 때마다 직접 실행해야 해요."
                font: Kit.font(11)
                color: ThemeColor.secondaryText
                wrapMode: Text.Wrap
            }
        }

        CorvelSecondaryButtonStyle {
            objectName: "startup-open-settings"
            Layout.alignment: Qt.AlignTop
            visible: root.loginItem.needsApproval
            text: "시스템 설정 열기"
            onClicked: root.model.openLoginItemsSettings()
        }

        SettingsSwitch {
            objectName: "startup-switch"
            Layout.alignment: Qt.AlignTop
            visible: !root.loginItem.needsApproval
            on: root.loginItem.isOn
            Accessible.name: "컴퓨터를 켜면 자동으로 시작"
            onToggledTo: (value) => root.model.setLaunchAtLogin(value)
        }
    }

    // wlroots lets no program grab keys or keep windows below others: the user binds the key.
    ColumnLayout {
        objectName: "startup-quick-add-config"
        Layout.fillWidth: true
        visible: root.model.quickAddConfigLine !== ""
        spacing: 4
        Label {
            Layout.fillWidth: true
            text: "이 데스크톱에서는 프로그램이 단축키를 잡을 수 없어요. 바로 적기를 Ctrl+Alt+N으로 열려면 sway 설정에 이 줄을 넣어 주세요."
            font: Kit.font(11)
            color: ThemeColor.secondaryText
            wrapMode: Text.Wrap
        }
        TextEdit {
            objectName: "startup-quick-add-config-line"
            Layout.fillWidth: true
            text: root.model.quickAddConfigLine
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            font: Kit.font(11)
            color: ThemeColor.primaryText
            wrapMode: TextEdit.WrapAnywhere
        }
        Label {
            Layout.fillWidth: true
            text: "위젯도 바탕화면 아래에 붙지 않고 보통 창으로 떠요."
            font: Kit.font(11)
            color: ThemeColor.secondaryText
            wrapMode: Text.Wrap
        }
    }

    Label {
        objectName: "startup-quick-add-taken"
        Layout.fillWidth: true
        visible: root.model.quickAddKeyTaken
        text: "바로 적기 단축키(Ctrl+Alt+N)를 다른 프로그램이 쓰고 있어요. 트레이에서 열어 주세요."
        font: Kit.font(11)
        color: ThemeColor.systemRed
        wrapMode: Text.Wrap
    }
}
