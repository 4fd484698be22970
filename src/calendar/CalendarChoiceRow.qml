import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// One calendar of the list: the whole row is one button that flips its use.
AbstractButton {
    id: row

    required property string summary
    required property bool isPrimary
    required property bool isEnabled
    required property bool hasColor
    required property color dotColor
    required property string accessibleName

    hoverEnabled: true
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    Accessible.name: row.accessibleName
    Accessible.selected: row.isEnabled

    background: Rectangle {
        radius: 3
        color: row.hovered ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.05)
                           : "transparent"
    }

    contentItem: RowLayout {
        spacing: 9

        CorvelCheckbox {
            isOn: row.isEnabled
            size: 15
        }
        Rectangle {
            Layout.preferredWidth: 9
            Layout.preferredHeight: 9
            radius: 4.5
            color: row.hasColor ? row.dotColor : ThemeColor.secondaryText
            opacity: row.isEnabled ? 1 : 0.35
        }
        Label {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: row.summary
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Kit.font(13)
            color: row.isEnabled ? ThemeColor.primaryText : ThemeColor.secondaryText
        }
        Label {
            visible: row.isPrimary
            text: "기본"
            leftPadding: 6
            rightPadding: 6
            topPadding: 1
            bottomPadding: 1
            font: Kit.font(10.5, Font.Medium)
            color: ThemeColor.secondaryText
            background: Rectangle {
                radius: height / 2
                color: Qt.rgba(ThemeColor.secondaryText.r, ThemeColor.secondaryText.g, ThemeColor.secondaryText.b, 0.12)
            }
            HoverHandler { id: badgeHover }
            ToolTip.visible: badgeHover.hovered
            ToolTip.text: "계정의 기본 캘린더예요"
        }
    }
}
