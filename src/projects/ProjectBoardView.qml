import QtQuick
import QtQuick.Controls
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
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AlwaysOn }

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
                    onNewProject: board.newProject()
                }
            }

            GoalRailView {
                width: 240
                presenter: board.presenter
            }
        }
    }

    // The card being dragged is drawn here, above the columns, so it can leave its column.
    Item {
        id: dragLayer
        anchors.fill: parent

        property string draggedId: ""

        Rectangle {
            id: dragProxy
            objectName: "dragProxy"
            visible: Drag.active
            width: 244
            height: 44
            radius: 6
            color: ThemeColor.windowBackground
            border.width: 1.5
            border.color: ThemeColor.accentBorder
            Drag.dragType: Drag.Internal
            Drag.keys: ["text/plain"]
            Drag.hotSpot.x: 20
            Drag.hotSpot.y: 20

            Label {
                anchors.fill: parent
                anchors.margins: 12
                text: dragLayer.proxyName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: ThemeColor.primaryText
            }
        }

        property string proxyName: ""

        // Starts a drag of `projectId` at a scene point. The drag image keeps its hot spot under
        // the pointer, so a drop lands where the pointer is, wherever the card was taken.
        function begin(scenePoint, projectId, name) {
            draggedId = projectId
            proxyName = name
            moveTo(scenePoint)
            dragProxy.Drag.active = true
        }
        function moveTo(scenePoint) {
            const p = dragLayer.mapFromItem(null, scenePoint.x, scenePoint.y)
            dragProxy.x = p.x - dragProxy.Drag.hotSpot.x
            dragProxy.y = p.y - dragProxy.Drag.hotSpot.y
        }
        function end() {
            if (dragProxy.Drag.active)
                dragProxy.Drag.drop()
            dragProxy.Drag.active = false
            draggedId = ""
        }
    }
}
