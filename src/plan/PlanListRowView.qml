import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// One row of the plan list: a section's title, a to-do of a section, or the completed column's
// notice and button. The focus section sits on a card; each of its rows draws its own slice of
// the card, so the list can make the rows one by one as they come on screen.
Item {
    id: entry

    required property var model
    required property int index
    property PlanPageModel pageModel
    // The focus rows' drag state and frames, one for the page.
    property ReorderController reorder
    // The item the focus rows report their frames in and drag in: the list's content.
    property Item space
    // The focus row under the pointer (a UUID text), empty for none; the list holds it, as it
    // outlives every row.
    property string focusHovered: ""
    signal focusHoverReported(string todoId, bool hovered)

    readonly property string rowKind: model.rowKind
    readonly property bool inFocus: model.sectionKind === "focus"
    readonly property bool isLast: rowKind === "todo" && model.isLastInSection
    readonly property real cardTop: rowKind === "section" && inFocus ? 6 : 0
    readonly property real cardBottom: isLast && inFocus ? 6 : 0

    implicitHeight: cardTop + (loader.item ? loader.item.implicitHeight : 0) + cardBottom
    height: implicitHeight
    // The dragged row paints over the rows after it.
    z: loader.item && loader.item.lifted === true ? 1 : 0

    // The focus card's slice behind this row: its rounded top on the title row, its rounded
    // bottom on the last row, the sides in between.
    Item {
        visible: entry.inFocus && entry.rowKind !== "completed"
        x: 12
        y: entry.cardTop
        width: entry.width - 24
        height: entry.height - entry.cardTop
        clip: true
        Rectangle {
            readonly property real over: 12
            y: entry.rowKind === "section" ? 0 : -over
            width: parent.width
            height: parent.height - y + (entry.isLast ? 0 : over)
            radius: 10
            color: ThemeColor.accentSoft
            border.width: 1
            border.color: ThemeColor.accentBorder
        }
    }

    Loader {
        id: loader
        x: entry.inFocus && entry.rowKind !== "completed" ? 12 : 0
        y: entry.cardTop
        width: entry.width - 2 * x
        sourceComponent: entry.rowKind === "todo" ? todoRow
                       : entry.rowKind === "section" ? sectionTitle
                       : entry.rowKind === "completed" ? completedNotice : null
    }

    Component {
        id: sectionTitle
        CorvelSectionTitle {
            title: entry.model.sectionTitle
            count: entry.model.sectionCount
            systemImage: entry.inFocus ? "flame.fill" : ""
            horizontalPadding: entry.inFocus ? 14 : 20
        }
    }

    // A focus row also carries its place number, which turns into the drag handle under the
    // pointer, and follows the pointer while dragged.
    Component {
        id: todoRow
        ReorderLiftedRow {
            id: lifted
            readonly property var model: entry.model
            readonly property bool isFocusRow: model.isFocusRow
            readonly property bool hot: isFocusRow && !model.isSelecting
                                        && (entry.focusHovered === model.todoId || lifted.lifted)
            implicitHeight: row.implicitHeight
            rowId: isFocusRow ? model.todoId : ""
            controller: entry.reorder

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
                isWaiting: lifted.model.isWaiting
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
                onToggled: entry.pageModel.toggleCompleted(todoId)
                onOpened: entry.pageModel.open(todoId)
                onUrgencyChosen: urgency => entry.pageModel.setUrgency(todoId, urgency)
                onDueChosen: choice => entry.pageModel.setDue(todoId, choice)
                onDeleteRequested: entry.pageModel.requestDelete(todoId)
                onRetryRequested: entry.pageModel.retryWrite(todoId)
                onSelectionToggled: entry.pageModel.toggleSelection(todoId)
                onFlameToggled: entry.pageModel.toggleFocus(todoId)
                onMovedUp: entry.pageModel.moveFocus(todoId, lifted.model.position - 2)
                onMovedDown: entry.pageModel.moveFocus(todoId, lifted.model.position)

                ReorderFrameReporter {
                    rowId: lifted.isFocusRow ? lifted.model.todoId : ""
                    space: lifted.isFocusRow ? entry.space : null
                    controller: entry.reorder
                }

                HoverHandler {
                    enabled: lifted.isFocusRow
                    onHoveredChanged: entry.focusHoverReported(lifted.model.todoId, hovered)
                }
            }

            // The focus list's place number, or the handle in its place; made for focus rows only.
            Loader {
                active: lifted.isFocusRow
                x: 8
                y: 6
                sourceComponent: Item {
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
                        space: entry.space
                        controller: entry.reorder
                        isVisible: lifted.hot
                        onDropped: (id, dropY) => entry.pageModel.dropFocusRow(id, dropY, entry.reorder)
                    }
                }
            }
        }
    }

    // The completed column: the all-done notice and the button to the archive.
    Component {
        id: completedNotice
        ColumnLayout {
            spacing: 0
            ColumnLayout {
                visible: entry.pageModel.isAllDone
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 14
                Layout.bottomMargin: 14
                spacing: 4
                Text { text: "오늘 할일을 다 끝냈어요"; font: Kit.font(13, Font.DemiBold); color: ThemeColor.primaryText }
                Text {
                    textFormat: Text.PlainText
                    text: "끝낸 일 " + entry.model.sectionCount + "개를 아래에서 볼 수 있어요."
                    font: Kit.font(11)
                    color: ThemeColor.secondaryText
                }
            }
            AbstractButton {
                objectName: "completedButton"
                visible: entry.model.sectionCount > 0
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.topMargin: 16
                Layout.bottomMargin: 6
                leftPadding: 12
                rightPadding: 12
                topPadding: 9
                bottomPadding: 9
                onClicked: entry.pageModel.showingCompleted = true
                contentItem: RowLayout {
                    spacing: 6
                    Text { text: "완료"; font: Kit.font(13, Font.DemiBold); color: ThemeColor.primaryText }
                    TabularText { text: String(entry.pageModel.completedCount); font: Kit.font(13, Font.Medium); color: ThemeColor.secondaryText }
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
    }
}
