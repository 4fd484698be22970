import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// Asks whether a goal's deadline is right: yes, another day (picked on a Korean-time calendar)
// or no deadline at all. It only reports the answer; the page's model closes it.
FocusScope {
    id: root

    required property GoalsPageModel page
    property bool isPickingDate: false

    implicitWidth: 380
    width: 380
    implicitHeight: column.implicitHeight + 48
    focus: true

    Keys.onEscapePressed: root.page.cancelDeadline()

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: root.width - 48
        spacing: 16

        Text {
            textFormat: Text.PlainText
            objectName: "deadlineQuestion"
            Layout.fillWidth: true
            text: root.page.deadlineQuestion
            wrapMode: Text.Wrap
            font: Kit.font(16, Font.Bold)
            color: ThemeColor.primaryText
        }
        Text {
            Layout.fillWidth: true
            text: root.page.deadlineGoalTitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Kit.font(13)
            color: ThemeColor.secondaryText
        }

        ColumnLayout {
            visible: !root.isPickingDate
            Layout.fillWidth: true
            spacing: 8
            CorvelPrimaryButtonStyle {
                objectName: "deadlineSame"
                Layout.fillWidth: true
                text: "맞아요"
                onClicked: root.page.chooseDeadline("same")
            }
            CorvelSecondaryButtonStyle {
                objectName: "deadlineChange"
                Layout.fillWidth: true
                text: "날짜 바꾸기"
                onClicked: root.isPickingDate = true
            }
            CorvelSecondaryButtonStyle {
                objectName: "deadlineOngoing"
                Layout.fillWidth: true
                text: "계속 하는 일이에요"
                onClicked: root.page.chooseDeadline("ongoing")
            }
        }

        ColumnLayout {
            visible: root.isPickingDate
            spacing: 12
            DayPicker {
                objectName: "deadlinePicker"
                year: root.page.deadlinePick.year
                month: root.page.deadlinePick.month
                day: root.page.deadlinePick.day
                todayYear: root.page.today.year
                todayMonth: root.page.today.month
                todayDay: root.page.today.day
                onPicked: (y, m, d) => root.page.pickDeadlineDay(y, m, d)
            }
            // In the order of every sheet: the way back, then the action.
            RowLayout {
                spacing: 8
                CorvelSecondaryButtonStyle {
                    objectName: "deadlineBack"
                    text: "취소"
                    onClicked: root.isPickingDate = false
                }
                CorvelPrimaryButtonStyle {
                    objectName: "deadlineApply"
                    text: "이 날짜로 바꾸기"
                    onClicked: root.page.chooseDeadline("date")
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            CorvelSecondaryButtonStyle {
                objectName: "deadlineLater"
                text: "나중에"
                onClicked: root.page.cancelDeadline()
            }
        }
    }
}
