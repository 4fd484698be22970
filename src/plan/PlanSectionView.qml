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
    // The focus rows' drag state and frames, one for the page.
    property ReorderController reorder
    // The focus row under the pointer (a UUID text), empty for none.
    property string focusHovered: ""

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
                // A focus row also carries its place number, which turns into the drag handle
                // under the pointer, and follows the pointer while dragged.
                delegate: ReorderLiftedRow {
                    id: lifted
                    required property var model
                    readonly property bool isFocusRow: model.isFocusRow
                    readonly property bool hot: isFocusRow && !model.isSelecting
                                                && (section.focusHovered === model.todoId || lifted.lifted)
                    Layout.fillWidth: true
                    implicitHeight: row.implicitHeight
                    rowId: isFocusRow ? model.todoId : ""
                    controller: section.reorder

                    TodoRowView {
                        id: row
                        objectName: "row-" + lifted.model.displayTitle
                        width: lifted.width
                        todoId: lifted.model.todoId
                        displayTitle: lifted.model.displayTitle
                        metaParts: lifted.model.metaParts
                        accessibilityLabel: lifted.model.accessibilityLabel
                        isCompleted: lifted.model.isCompleted
                        isActive: lifted.model.isActive
                        urgency: lifted.model.urgency
                        nowText: lifted.model.nowText
                        dueLocked: lifted.model.dueLocked
                        isBusy: lifted.model.isBusy
                        hasFailedWrite: lifted.model.hasFailedWrite
                        showsReminderHint: lifted.model.showsReminderHint
                        isSelecting: lifted.model.isSelecting
                        isSelected: lifted.model.isSelected
                        isEditing: lifted.model.isEditing
                        isPendingCompletion: lifted.model.isPendingCompletion
                        hasFlameAction: lifted.model.hasFlameAction
                        showsFlameButton: lifted.model.showsFlameButton
                        canMoveUp: lifted.model.canMoveUp
                        canMoveDown: lifted.model.canMoveDown
                        leadingPadding: lifted.model.leadingPadding
                        trailingPadding: lifted.model.trailingPadding
                        onToggled: section.pageModel.toggleCompleted(todoId)
                        onOpened: section.pageModel.open(todoId)
                        onUrgencyChosen: urgency => section.pageModel.setUrgency(todoId, urgency)
                        onDueChosen: choice => section.pageModel.setDue(todoId, choice)
                        onDeleteRequested: section.pageModel.requestDelete(todoId)
                        onRetryRequested: section.pageModel.retryWrite(todoId)
                        onSelectionToggled: section.pageModel.toggleSelection(todoId)
                        onFlameToggled: section.pageModel.toggleFocus(todoId)
                        onMovedUp: section.pageModel.moveFocus(todoId, lifted.model.position - 2)
                        onMovedDown: section.pageModel.moveFocus(todoId, lifted.model.position)

                        ReorderFrameReporter {
                            rowId: lifted.isFocusRow ? lifted.model.todoId : ""
                            space: lifted.isFocusRow ? body : null
                            controller: section.reorder
                        }

                        // A leave only clears the hover when it is still this row's.
                        HoverHandler {
                            enabled: lifted.isFocusRow
                            onHoveredChanged: {
                                if (hovered) section.focusHovered = lifted.model.todoId
                                else if (section.focusHovered === lifted.model.todoId) section.focusHovered = ""
                            }
                        }
                    }

                    // The focus list's place number, or the handle in its place.
                    Item {
                        visible: lifted.isFocusRow
                        x: 8
                        y: 6
                        width: 16
                        height: 22
                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: lifted.model.position
                            opacity: lifted.hot ? 0 : 1
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            font.family: "monospace"
                            color: ThemeColor.tertiaryText
                            Accessible.ignored: true
                        }
                        ReorderHandle {
                            objectName: "handle"
                            visible: !lifted.model.isSelecting
                            anchors.centerIn: parent
                            rowId: lifted.isFocusRow ? lifted.model.todoId : ""
                            space: body
                            controller: section.reorder
                            isVisible: lifted.hot
                            onDropped: (id, dropY) => section.pageModel.dropFocusRow(id, dropY, section.reorder)
                        }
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
            textFormat: Text.PlainText
            text: "끝낸 일 " + section.count + "개를 아래에서 볼 수 있어요."
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
    }
    AbstractButton {
        objectName: section.kind === "completed" ? "completedButton" : ""
        visible: section.kind === "completed" && section.count > 0
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.topMargin: 16
        Layout.bottomMargin: 6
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
