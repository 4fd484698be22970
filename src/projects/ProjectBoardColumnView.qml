import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// One board column: header, cards, the empty hint and "새 프로젝트". A drop on the column itself
// keeps the project's place in its order; a drop on a card puts it at that card.
Rectangle {
    id: columnView

    required property BoardColumnModel column
    required property ProjectBoardPresenter presenter
    required property Item dragLayer
    signal newProject()

    // The most the column may take; its cards scroll inside it beyond that.
    property real maxHeight: Infinity
    // How far down the board a drop still lands on this column: below a short column's last
    // card too, and the column lights up there as anywhere else.
    property real dropHeight: 0

    readonly property bool isTargeted: dropArea.containsDrag

    objectName: "column-" + column.columnId
    width: 268
    implicitHeight: Math.min(content.implicitHeight + 24, maxHeight)
    height: implicitHeight
    radius: 10
    color: isTargeted ? ThemeColor.accentSoft
                      : column.isFocus ? Qt.rgba(ThemeColor.accentSoft.r, ThemeColor.accentSoft.g, ThemeColor.accentSoft.b,
                                                      ThemeColor.accentSoft.a / 2)
                                            : Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.04)
    border.width: isTargeted ? 1.5 : 1
    border.color: isTargeted || column.isFocus ? ThemeColor.accentBorder
                                                    : Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.08)

    Accessible.role: Accessible.Grouping
    Accessible.name: column.accessibleName

    function droppedTexts(drop) {
        return columnView.dragLayer.droppedTexts(drop)
    }
    function handleDrop(texts, index, onColumn) {
        return columnView.presenter.dropOnColumn(columnView.column.columnId, texts, index, onColumn)
    }

    DropArea {
        id: dropArea
        width: parent.width
        height: Math.max(parent.height, columnView.dropHeight)
        keys: ["text/plain"]
        onDropped: drop => {
            if (columnView.handleDrop(columnView.droppedTexts(drop), 0, true))
                drop.accept()
        }
    }

    Column {
        id: content
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8

        Column {
            id: heading
            width: parent.width
            leftPadding: 4
            rightPadding: 4
            bottomPadding: 4
            spacing: 8

            Row {
                spacing: 8
                SymbolIcon {
                    visible: columnView.column.isFocus
                    anchors.verticalCenter: parent.verticalCenter
                    width: 11
                    height: 11
                    name: "flame.fill"
                    weight: Font.DemiBold
                    color: ThemeColor.accentText
                }
                Label {
                    textFormat: Text.PlainText
                    text: columnView.column.title
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: columnView.column.isParked ? ThemeColor.secondaryText : ThemeColor.primaryText
                }
            }
            Item {
                width: parent.width - 8
                height: countLabel.implicitHeight
                Label {
                    id: countLabel
                    textFormat: Text.PlainText
                    text: columnView.column.countText
                    font.pixelSize: 11
                    color: ThemeColor.secondaryText
                }
                TabularText {
                    anchors.right: parent.right
                    visible: columnView.column.totalText !== ""
                    text: columnView.column.totalText
                    font.pixelSize: 11
                    color: ThemeColor.secondaryText
                }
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
            height: Math.min(contentHeight, columnView.maxHeight - 24 - heading.height - content.spacing
                             - (newProject.visible ? newProject.height + content.spacing : 0))
            clip: true
            spacing: content.spacing
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: columnView.column
            ScrollBar.vertical: CorvelScrollBar { policy: cards.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            delegate: ProjectCardView {
                width: cards.width
                presenter: columnView.presenter
                dragLayer: columnView.dragLayer
                onDroppedOn: (texts, position) => columnView.handleDrop(texts, position, false)
            }
        }

        Item {
            visible: columnView.column.count === 0
            width: parent.width
            height: 64
            BoardDashedOutline {
                radius: 6
                strokeColor: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.16)
            }
            Label {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: columnView.column.emptyHint
                font.pixelSize: 11
                color: ThemeColor.tertiaryText
            }
        }

        AbstractButton {
            id: newProject
            objectName: "newProjectButton"
            visible: !columnView.column.isParked
            leftPadding: 4
            rightPadding: 4
            onClicked: columnView.newProject()
            contentItem: ButtonLabel {
                text: "새 프로젝트"
                systemImage: "plus"
                font.pixelSize: 11
                font.weight: Font.Medium
                color: ThemeColor.tertiaryText
            }
        }
    }
}
