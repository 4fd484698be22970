import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import CorvelFocus

// The running version and where it is installed, the update check when this build has an
// updater, and the diagnostics report to copy.
ColumnLayout {
    id: root

    required property SettingsViewModel model

    spacing: 12

    Label {
        text: "앱 정보"
        font: Kit.font(13, Font.DemiBold)
        color: ThemeColor.primaryText
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3
            Label {
                textFormat: Text.PlainText
                objectName: "about-version"
                text: root.model.versionText
                font: Kit.font(13, Font.Medium)
                color: ThemeColor.primaryText
            }
            Label {
                objectName: "about-path"
                Layout.fillWidth: true
                text: root.model.bundlePath
                textFormat: Text.PlainText
                font: Kit.font(11)
                color: ThemeColor.tertiaryText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                HoverHandler { id: pathHover }
                PlainToolTip {
                    text: root.model.bundlePath
                    visible: pathHover.hovered
                }
            }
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
