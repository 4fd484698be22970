import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import CorvelFocus

// One section of the plan list: the focus card, a category with its rows, or the completed
// column's notice and button. A section without to-dos takes no space.
ColumnLayout {
    id: section

    required property string columnId
    required property string title
    required property string kind
    required property int count
    required property var rows
    property PlanPageModel pageModel

    spacing: 0
    visible: count > 0 || (kind === "completed" && pageModel.isAllDone)
    // A section without to-dos takes no room in the list.
    height: visible ? implicitHeight : 0

    // Focus and category sections.
    Rectangle {
        visible: section.kind !== "completed"
        Layout.fillWidth: true
        Layout.leftMargin: section.kind === "focus" ? 12 : 0
        Layout.rightMargin: section.kind === "focus" ? 12 : 0
        Layout.topMargin: section.kind === "focus" ? 6 : 0
        implicitHeight: body.implicitHeight + (section.kind === "focus" ? 6 : 0)
        radius: 10
        color: section.kind === "focus" ? ThemeColor.accentSoft : "transparent"
        border.width: section.kind === "focus" ? 1 : 0
        border.color: ThemeColor.accentBorder

        ColumnLayout {
            id: body
            width: parent.width
            spacing: 0
            CorvelSectionTitle {
                title: section.title
                count: section.count
                systemImage: section.kind === "focus" ? "flame.fill" : ""
                horizontalPadding: section.kind === "focus" ? 14 : 20
            }
            Repeater {
                model: section.kind === "completed" ? null : section.rows
                delegate: TodoRowView {
                    id: row
                    required property var model
                    objectName: "row-" + model.displayTitle
                    Layout.fillWidth: true
                    todoId: model.todoId
                    displayTitle: model.displayTitle
                    metaParts: model.metaParts
                    accessibilityLabel: model.accessibilityLabel
                    isCompleted: model.isCompleted
                    isActive: model.isActive
                    urgency: model.urgency
                    nowText: model.nowText
                    dueLocked: model.dueLocked
                    isBusy: model.isBusy
                    hasFailedWrite: model.hasFailedWrite
                    showsReminderHint: model.showsReminderHint
                    isSelecting: model.isSelecting
                    isSelected: model.isSelected
                    isEditing: model.isEditing
                    isPendingCompletion: model.isPendingCompletion
                    hasFlameAction: model.hasFlameAction
                    showsFlameButton: model.showsFlameButton
                    canMoveUp: model.canMoveUp
                    canMoveDown: model.canMoveDown
                    leadingPadding: model.leadingPadding
                    trailingPadding: model.trailingPadding
                    onToggled: section.pageModel.toggleCompleted(todoId)
                    onOpened: section.pageModel.open(todoId)
                    onUrgencyChosen: urgency => section.pageModel.setUrgency(todoId, urgency)
                    onDueChosen: choice => section.pageModel.setDue(todoId, choice)
                    onDeleteRequested: section.pageModel.requestDelete(todoId)
                    onRetryRequested: section.pageModel.retryWrite(todoId)
                    onFlameToggled: section.pageModel.toggleFocus(todoId)
                    onMovedUp: section.pageModel.moveFocus(todoId, model.position - 2)
                    onMovedDown: section.pageModel.moveFocus(todoId, model.position)

                    // The focus list's place number.
                    Text {
                        visible: row.model.isFocusRow
                        x: 8
                        y: 8
                        width: 16
                        horizontalAlignment: Text.AlignHCenter
                        text: row.model.position
                        font: Kit.font(11, Font.Medium)
                        color: ThemeColor.tertiaryText
                        Accessible.ignored: true
                    }
                }
            }
        }
    }

    // The completed column: the all-done notice and the button to the archive.
    ColumnLayout {
        visible: section.kind === "completed" && section.pageModel.isAllDone
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 14
        Layout.bottomMargin: 14
        spacing: 4
        Text { text: "오늘 할일을 다 끝냈어요"; font: Kit.font(13, Font.DemiBold); color: ThemeColor.primaryText }
        Text {
            text: "끝낸 일 " + section.count + "개를 아래에서 볼 수 있어요."
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
    }
    AbstractButton {
        objectName: "completedButton"
        visible: section.kind === "completed" && section.count > 0
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.topMargin: 6
        leftPadding: 12
        rightPadding: 12
        topPadding: 9
        bottomPadding: 9
        onClicked: section.pageModel.showingCompleted = true
        contentItem: RowLayout {
            spacing: 6
            Text { text: "완료"; font: Kit.font(13, Font.DemiBold); color: ThemeColor.primaryText }
            TabularText { text: String(section.pageModel.completedCount); font: Kit.font(13, Font.Medium); color: ThemeColor.secondaryText }
            Item { Layout.fillWidth: true }
            Text { text: "전체 보기"; font: Kit.font(11); color: ThemeColor.secondaryText }
            SymbolIcon { name: "chevron.right"; color: ThemeColor.secondaryText; Layout.preferredWidth: 10; Layout.preferredHeight: 10 }
        }
        background: Rectangle {
            radius: 8
            color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.04)
        }
    }
}
