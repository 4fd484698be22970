import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// One column of the plan board: its title and count, the cards, and a dashed drop hint while
// it is empty (the completed column has none). Dropped ids go to the page model, which decides.
Rectangle {
    id: columnView

    required property string columnId
    required property string title
    required property string kind
    required property int count
    required property var rows
    required property string category
    required property bool canMoveLeft
    required property bool canMoveRight
    required property PlanPageModel page
    required property Item dragLayer

    // The most the column may take; its cards scroll inside it beyond that.
    property real maxHeight: Infinity
    // How far down the board a drop still lands on this column: below a short column's last
    // card too, and the column lights up there as anywhere else.
    property real dropHeight: 0

    readonly property bool isFocus: kind === "focus"
    readonly property bool isTargeted: dropArea.containsDrag

    objectName: "boardColumn-" + columnId
    width: 268
    implicitHeight: Math.min(content.implicitHeight + 16, maxHeight)
    height: implicitHeight
    radius: 10
    color: isFocus ? ThemeColor.accentSoft
                   : Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.04)
    border.width: isTargeted ? 1.5 : 1
    border.color: isTargeted ? ThemeColor.accentText
                             : isFocus ? ThemeColor.accentBorder
                                       : Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.08)

    Accessible.role: Accessible.Grouping
    Accessible.name: title + " " + count + "개"

    // Whether a wheel at `point` (in the column) is the cards' own: over cards that scroll.
    function scrollsCardsAt(point) {
        return cards.visible && cards.interactive && cards.contains(mapToItem(cards, point.x, point.y))
    }

    function handleDrop(texts) {
        return columnView.page.dropTodos(texts, columnView.columnId)
    }

    DropArea {
        id: dropArea
        width: parent.width
        height: Math.max(parent.height, columnView.dropHeight)
        keys: ["text/plain"]
        onDropped: drop => {
            if (columnView.handleDrop(columnView.dragLayer.droppedTexts(drop)))
                drop.accept()
        }
    }

    Column {
        id: content
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 6

        Item {
            id: headingRow
            width: parent.width
            height: heading.implicitHeight - 8

            CorvelSectionTitle {
                id: heading
                y: -8
                width: parent.width
                title: columnView.title
                count: columnView.count
                systemImage: columnView.isFocus ? "flame.fill" : ""
                horizontalPadding: 6
            }
            // A named category's title takes a menu.
            MouseArea {
                objectName: "columnHeader"
                anchors.fill: parent
                enabled: columnView.category !== ""
                acceptedButtons: Qt.RightButton
                onClicked: columnMenu.popup()
            }
            // The completed column's title is a button to the archive.
            AbstractButton {
                objectName: "openCompletedButton"
                visible: columnView.kind === "completed"
                anchors.fill: parent
                Accessible.name: columnView.title + " " + columnView.count + "개 전체 보기"
                onClicked: columnView.page.showingCompleted = true
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }

        // Only the cards on screen are made.
        ListView {
            id: cards
            objectName: "cards"
            // Only the visible rows: the engine makes rows synchronously, so a cache of rows beyond
            // them would hold up the first frame.
            cacheBuffer: 0
            visible: count > 0
            width: parent.width
            height: Math.min(contentHeight, columnView.maxHeight - 16 - headingRow.height - content.spacing)
            clip: true
            spacing: 6
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: columnView.rows
            ScrollBar.vertical: CorvelScrollBar { policy: cards.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            delegate: PlanBoardCard {
                width: cards.width
                page: columnView.page
                dragLayer: columnView.dragLayer
            }
        }

        Item {
            objectName: "dropHint"
            visible: columnView.count === 0 && columnView.kind !== "completed"
            width: parent.width
            height: Math.max(64, hint.implicitHeight)
            BoardDashedOutline {
                radius: 6
                strokeColor: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.16)
            }
            Text {
                id: hint
                anchors.centerIn: parent
                text: "여기로 끌어오세요"
                font: Kit.font(11)
                color: ThemeColor.tertiaryText
            }
        }
    }

    CorvelMenu {
        id: columnMenu
        objectName: "columnMenu"
        CorvelMenuItem {
            text: "이름 바꾸기"
            onTriggered: columnView.page.beginRename(columnView.category)
        }
        CorvelMenuSeparator {}
        CorvelMenuItem {
            text: "왼쪽으로 옮기기"
            enabled: columnView.canMoveLeft
            onTriggered: columnView.page.moveColumn(columnView.category, -1)
        }
        CorvelMenuItem {
            text: "오른쪽으로 옮기기"
            enabled: columnView.canMoveRight
            onTriggered: columnView.page.moveColumn(columnView.category, 1)
        }
        CorvelMenuSeparator {}
        CorvelMenuItem {
            text: "칸에서 숨기기"
            onTriggered: columnView.page.hideColumn(columnView.columnId)
        }
    }
}
