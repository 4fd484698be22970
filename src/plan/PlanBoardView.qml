import QtQuick
import QtQuick.Controls
import CorvelFocus

// The plan as a board: the plan's columns side by side, scrolled sideways, then the hidden
// columns' panel while any is hidden. Cards are dragged as their upper-case id; a column hands
// the dropped ids to the page model. The rename sheet belongs to the board.
Item {
    id: board

    required property PlanPageModel page
    // The height the board may fill; a column taller than that scrolls its cards.
    property real availableHeight: Infinity

    // The board reaches the page's bottom, so its scroll bar sits there and not under the
    // tallest column.
    implicitHeight: Math.max(row.height + 4 + 12, isFinite(availableHeight) ? availableHeight : 0)

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 12
        contentWidth: row.width
        contentHeight: row.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Shown whenever the columns run past the edge, hidden while they all fit.
        ScrollBar.horizontal: CorvelScrollBar { policy: flick.contentWidth > flick.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        Row {
            id: row
            spacing: 12
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 8

            Repeater {
                model: board.page.columns
                delegate: PlanBoardColumnView {
                    page: board.page
                    dragLayer: cardDrags
                    maxHeight: board.availableHeight - 4 - 12 - row.bottomPadding
                    dropHeight: flick.height - row.bottomPadding
                }
            }

            HiddenColumnsPanel {
                objectName: "hiddenColumnsPanel"
                visible: board.page.hiddenColumns.count > 0
                width: 212
                columns: board.page.hiddenColumns
                columnCount: board.page.hiddenColumns.count
                onShow: name => board.page.showHiddenColumn(name)
            }
        }
    }

    ScrollEdgeFade {
        x: flick.x
        y: flick.y
        width: flick.width
        // The scroll bar stays clear of the fade.
        height: flick.height - (flick.ScrollBar.horizontal.visible ? flick.ScrollBar.horizontal.height : 0)
        flickable: flick
    }

    BoardDragLayer {
        id: cardDrags
        anchors.fill: parent
    }

    ColumnRenameSheet {
        page: board.page
    }
}
