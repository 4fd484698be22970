import QtQuick
import CorvelFocus

// One card of the plan board: the to-do's row on the window's colour, dragged as its upper-case
// id. Selection never reaches the board, and the focus column's cards draw no flame.
Item {
    id: card

    required property var model
    required property PlanPageModel page
    required property Item dragLayer

    readonly property string todoId: model.todoId
    objectName: "card-" + model.displayTitle
    implicitHeight: row.implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: ThemeColor.windowBackground
        border.width: 1
        border.color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.08)
    }

    TodoRowView {
        id: row
        width: card.width
        todoId: card.model.todoId
        displayTitle: card.model.displayTitle
        metaParts: card.model.metaParts
        accessibilityLabel: card.model.accessibilityLabel
        isCompleted: card.model.isCompleted
        isActive: card.model.isActive
        urgency: card.model.urgency
        nowText: card.model.nowText
        dueLocked: card.model.dueLocked
        isBusy: card.model.isBusy
        hasFailedWrite: card.model.hasFailedWrite
        isWaiting: card.model.isWaiting
        isEditing: card.model.isEditing
        isPendingCompletion: card.model.isPendingCompletion
        hasFlameAction: true
        showsFlameButton: !card.model.isFocusRow
        leadingPadding: 10
        trailingPadding: 10
        onToggled: card.page.toggleCompleted(todoId)
        onOpened: card.page.open(todoId)
        onUrgencyChosen: urgency => card.page.setUrgency(todoId, urgency)
        onDueChosen: choice => card.page.setDue(todoId, choice)
        onDeleteRequested: card.page.requestDelete(todoId)
        onRetryRequested: card.page.retryWrite(todoId)
        onFlameToggled: card.page.toggleFocus(todoId)
    }

    CardDragHandler {
        layer: card.dragLayer
        cardId: card.todoId.toUpperCase()
    }
}
