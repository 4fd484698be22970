import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The bar over the list's bottom edge in selection mode: the failure line of the last run with
// "다시 시도", then the selected count and the four actions, or the run's progress while it
// runs. Every press goes to the page model, which starts the work without waiting.
Rectangle {
    id: bar

    required property PlanPageModel page
    readonly property PlanViewModel plan: page.plan

    implicitHeight: stack.implicitHeight + 20
    radius: 10
    // No blur under Qt 6.4: the window's own colour, mostly opaque, stands in for the material.
    color: Qt.rgba(ThemeColor.windowBackground.r, ThemeColor.windowBackground.g, ThemeColor.windowBackground.b, 0.94)
    border.width: 1
    border.color: Qt.rgba(ThemeColor.secondaryText.r, ThemeColor.secondaryText.g, ThemeColor.secondaryText.b, 0.15)

    // The list underneath takes no presses through the bar.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

    ColumnLayout {
        id: stack
        x: 16
        y: 10
        width: bar.width - 32
        spacing: 6

        RowLayout {
            objectName: "bulkFailureLine"
            visible: bar.plan.bulkFailureMessage !== ""
            Layout.fillWidth: true
            spacing: 8
            Text {
                textFormat: Text.PlainText
                text: bar.plan.bulkFailureMessage
                font: Kit.font(11)
                color: ThemeColor.warningRed
            }
            AbstractButton {
                objectName: "bulkRetryButton"
                text: "다시 시도"
                onClicked: bar.page.retryFailedBulk()
                contentItem: Text { text: parent.text; textFormat: Text.PlainText; font: Kit.font(11, Font.DemiBold); color: ThemeColor.accent }
            }
            Item { Layout.fillWidth: true }
        }

        RowLayout {
            id: actions
            objectName: "bulkActionRow"
            Layout.fillWidth: true
            Layout.preferredHeight: 26
            spacing: 10
            enabled: bar.plan.selectionCount > 0 || bar.plan.isBulkRunning

            TabularText {
                objectName: "selectedCount"
                text: bar.plan.selectionCount + "개 선택"
                font: Kit.font(13, Font.DemiBold)
                color: ThemeColor.primaryText
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }

            CorvelPrimaryButtonStyle {
                objectName: "bulkCompleteButton"
                visible: !bar.plan.isBulkRunning
                controlSize: ControlSize.Small
                text: "완료"
                onClicked: bar.page.completeSelection()
            }
            BulkMenuButton {
                objectName: "bulkUrgencyButton"
                visible: !bar.plan.isBulkRunning
                text: "중요도"
                CorvelMenuItem { text: "없음"; onTriggered: bar.page.setUrgencyForSelection("") }
                CorvelMenuItem { text: "긴급"; onTriggered: bar.page.setUrgencyForSelection("urgent") }
                CorvelMenuItem { text: "중요"; onTriggered: bar.page.setUrgencyForSelection("important") }
            }
            BulkMenuButton {
                objectName: "bulkDueButton"
                visible: !bar.plan.isBulkRunning
                text: "마감"
                CorvelMenuItem { text: "오늘"; onTriggered: bar.page.setDueForSelection("today") }
                CorvelMenuItem { text: "내일"; onTriggered: bar.page.setDueForSelection("tomorrow") }
                CorvelMenuItem { text: "지우기"; onTriggered: bar.page.setDueForSelection("clear") }
            }
            AbstractButton {
                objectName: "bulkDeleteButton"
                visible: !bar.plan.isBulkRunning
                text: "삭제"
                onClicked: bar.page.requestBulkDelete()
                contentItem: Text {
                    text: parent.text
                    textFormat: Text.PlainText
                    font: Kit.font(13)
                    color: parent.enabled ? ThemeColor.warningRed : ThemeColor.disabledText
                }
            }

            BusyIndicator {
                visible: bar.plan.isBulkRunning
                running: visible
                padding: 0
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
            }
            TabularText {
                objectName: "bulkProgress"
                visible: bar.plan.isBulkRunning
                text: bar.plan.bulkProgressLabel
                font: Kit.font(11)
                color: ThemeColor.secondaryText
            }
        }
    }

    // A borderless button that opens its menu below itself.
    component BulkMenuButton: AbstractButton {
        id: menuButton
        default property alias items: popupMenu.contentData
        readonly property CorvelMenu menu: popupMenu
        onClicked: popupMenu.popup(menuButton, 0, menuButton.height)
        CorvelMenu { id: popupMenu }
        contentItem: Row {
            spacing: 3
            Text { text: menuButton.text; textFormat: Text.PlainText; font: Kit.font(13); color: menuButton.enabled ? ThemeColor.primaryText : ThemeColor.disabledText; anchors.verticalCenter: parent.verticalCenter }
            SymbolIcon {
                name: "chevron.down"
                color: ThemeColor.secondaryText
                width: 9
                height: 9
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
