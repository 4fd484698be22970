import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The required-update sheet: modal over the whole window, and neither Escape nor a click
// outside closes it. A download button only for an https address.
CorvelSheet {
    id: sheet

    required property AppUpdateChecker checker

    closePolicy: Popup.NoAutoClose
    visible: checker.updateRequired
    padding: 32
    width: 360 + leftPadding + rightPadding

    contentItem: ColumnLayout {
        spacing: 20

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 48
            implicitHeight: 48
            name: "arrow.down.circle.fill"
            color: ThemeColor.accent
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "새 버전이 나왔어요"
            font: Kit.font(17, Font.Bold)
            color: ThemeColor.primaryText
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: sheet.checker.message
            font: Kit.font(13.5)
            color: ThemeColor.secondaryText
        }
        CorvelPrimaryButtonStyle {
            Layout.alignment: Qt.AlignHCenter
            visible: sheet.checker.downloadUrl.toString() !== ""
            text: "내려받기"
            onClicked: sheet.checker.openDownload()
        }
    }
}
