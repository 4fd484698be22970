import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The running version, the update check when this build has an updater, and the diagnostics
// report to copy. Where the program sits goes into the report, not on screen.
ColumnLayout {
    id: root

    required property SettingsViewModel model

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        // Takes the row's free width, so the buttons stand at its end.
        Label {
            textFormat: Text.PlainText
            objectName: "about-version"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: root.model.versionText
            font: Kit.font(13, Font.Medium)
            color: ThemeColor.primaryText
        }

        CorvelSecondaryButtonStyle {
            objectName: "about-check-updates"
            Layout.alignment: Qt.AlignTop
            visible: AppUpdater.isConfigured
            text: "업데이트 확인"
            onClicked: AppUpdater.checkForUpdates()
        }

        CorvelSecondaryButtonStyle {
            objectName: "about-copy-diagnostics"
            Layout.alignment: Qt.AlignTop
            text: "진단 정보 복사"
            onClicked: root.model.copyDiagnostics()
        }
    }

    Label {
        Layout.fillWidth: true
        text: "문제가 생기면 이 버튼을 눌러 붙여넣어 주세요. 화면 내용이나 활동 기록은 담기지 않아요."
        font: Kit.font(11)
        color: ThemeColor.secondaryText
        wrapMode: Text.Wrap
    }
}
