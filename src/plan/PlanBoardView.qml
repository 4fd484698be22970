import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The plan as a board: the plan's columns side by side, scrolled sideways, then the hidden
// columns' panel while any is hidden. Only the columns in sight are made, so a plan with
// hundreds of categories opens as fast as one with a few. Cards are dragged as their upper-case
// id; a column hands the dropped ids to the page model. The rename sheet belongs to the board.
Item {
    id: board

    required property PlanPageModel page
    // The height the board may fill; a column taller than that scrolls its cards.
    property real availableHeight: Infinity

    readonly property bool overflows: columnsList.contentWidth > columnsList.width

    // Brings the column with `columnId` into sight at the board's left edge.
    function showColumn(columnId) {
        showColumnAt(board.page.columns.indexOf(columnId))
    }
    function showColumnAt(index) {
        if (index < 0 || index >= columnsList.count)
            return
        columnsList.positionViewAtIndex(index, ListView.Beginning)
        // The margin before a column stays in sight.
        board.scrollBy(-columnsList.leftMargin)
    }
    function openColumnPicker() {
        columnPicker.names = board.page.columns.titles()
        columnPicker.open()
    }
    // Moves the board sideways by `pixels`, within its ends.
    function scrollBy(pixels) {
        const start = columnsList.originX - columnsList.leftMargin
        const end = columnsList.originX + columnsList.contentWidth + columnsList.rightMargin - columnsList.width
        columnsList.contentX = Math.max(start, Math.min(end, columnsList.contentX + pixels))
    }

    // The board reaches the page's bottom, so its scroll bar sits there and not under the
    // tallest column.
    implicitHeight: isFinite(availableHeight) ? availableHeight : columnsList.contentItem.childrenRect.height + 4 + 12 + 8

    ListView {
        id: columnsList
        objectName: "boardColumns"
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 12
        orientation: ListView.Horizontal
        spacing: 12
        leftMargin: 20
        rightMargin: 20
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // The engine makes columns synchronously, each with its visible cards: one column of
        // reserve keeps a wheel step smooth without holding up the first frame.
        cacheBuffer: 280
        model: board.page.columns
        // Shown whenever the columns run past the edge, hidden while they all fit.
        ScrollBar.horizontal: CorvelScrollBar { policy: board.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        delegate: PlanBoardColumnView {
            page: board.page
            dragLayer: cardDrags
            maxHeight: isFinite(board.availableHeight) ? columnsList.height - 8 : Infinity
            dropHeight: columnsList.height - 8
        }

        footer: Item {
            width: hiddenPanel.visible ? hiddenPanel.width + columnsList.spacing : 0
            height: hiddenPanel.visible ? hiddenPanel.implicitHeight : 0
            HiddenColumnsPanel {
                id: hiddenPanel
                objectName: "hiddenColumnsPanel"
                x: columnsList.spacing
                visible: board.page.hiddenColumns.count > 0
                width: 212
                columns: board.page.hiddenColumns
                columnCount: board.page.hiddenColumns.count
                onShow: name => board.page.showHiddenColumn(name)
            }
        }
    }

    // Sideways with the usual wheel too: Shift+wheel anywhere, and a plain wheel anywhere but
    // over cards that scroll themselves. Passed on untouched while every column fits.
    MouseArea {
        objectName: "boardWheel"
        anchors.fill: columnsList
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            const delta = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.angleDelta.x
            const sideways = wheel.angleDelta.x !== 0 && wheel.angleDelta.y === 0
            if (!board.overflows || sideways || delta === 0) {
                wheel.accepted = false
                return
            }
            if (!(wheel.modifiers & Qt.ShiftModifier)) {
                const column = columnsList.itemAt(wheel.x + columnsList.contentX, wheel.y + columnsList.contentY)
                if (column && column.scrollsCardsAt(mapToItem(column, wheel.x, wheel.y))) {
                    wheel.accepted = false
                    return
                }
            }
            board.scrollBy(-delta / 120 * 3 * 40)
            wheel.accepted = true
        }
    }

    ScrollEdgeFade {
        x: columnsList.x
        y: columnsList.y
        width: columnsList.width
        // The scroll bar stays clear of the fade.
        height: columnsList.height - (columnsList.ScrollBar.horizontal.visible ? columnsList.ScrollBar.horizontal.height : 0)
        flickable: columnsList
    }

    BoardDragLayer {
        id: cardDrags
        anchors.fill: parent
    }

    ColumnRenameSheet {
        page: board.page
    }

    NamePickerPopup {
        id: columnPicker
        objectName: "columnPicker"
        x: board.width - width - 20
        y: 4
        placeholder: "칸 이름으로 찾기"
        onChosen: index => board.showColumnAt(index)
    }
}
