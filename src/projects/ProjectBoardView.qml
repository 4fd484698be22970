import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The project board: four columns and the goal rail in one horizontally scrolling row. Cards
// are dragged as their project id; every drop goes to the presenter, which hands it to the
// board model without waiting.
Item {
    id: board

    required property ProjectBoardPresenter presenter
    signal newProject()

    readonly property Item dragLayerItem: dragLayer

    implicitWidth: 960
    implicitHeight: 600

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
        ScrollBar.horizontal: CorvelScrollBar { policy: ScrollBar.AlwaysOn }

        Row {
            id: row
            spacing: 12
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 8

            Repeater {
                model: board.presenter
                delegate: ProjectBoardColumnView {
                    presenter: board.presenter
                    dragLayer: board.dragLayerItem
                    // A long column scrolls its cards within the board.
                    maxHeight: flick.height - row.bottomPadding
                    dropHeight: flick.height - row.bottomPadding
                    onNewProject: board.newProject()
                }
            }

            GoalRailView {
                width: 240
                presenter: board.presenter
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
        id: dragLayer
        anchors.fill: parent
    }
}
