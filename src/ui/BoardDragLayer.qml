import QtQuick
import QtQuick.Controls
import CorvelFocus

// The card being dragged on a board, drawn above the columns so it can leave its column. An
// internal drag carries no text, so drop targets read the dragged id from `draggedId`.
Item {
    id: layer

    property string draggedId: ""
    property string proxyName: ""
    property real proxyWidth: 244

    Rectangle {
        id: dragProxy
        objectName: "dragProxy"
        visible: Drag.active
        width: layer.proxyWidth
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
            text: layer.proxyName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: ThemeColor.primaryText
        }
    }

    // Starts a drag of `id` at a scene point. The drag image keeps its hot spot under the
    // pointer, so a drop lands where the pointer is, wherever the card was taken.
    function begin(scenePoint, id, name) {
        draggedId = id
        proxyName = name
        moveTo(scenePoint)
        dragProxy.Drag.active = true
    }
    function moveTo(scenePoint) {
        const p = layer.mapFromItem(null, scenePoint.x, scenePoint.y)
        dragProxy.x = p.x - dragProxy.Drag.hotSpot.x
        dragProxy.y = p.y - dragProxy.Drag.hotSpot.y
    }
    function end() {
        if (dragProxy.Drag.active)
            dragProxy.Drag.drop()
        dragProxy.Drag.active = false
        draggedId = ""
    }
    // What a drop target was given: the drag's text when it carries one, else the dragged id.
    function droppedTexts(drop) {
        return drop.hasText ? [drop.text] : [draggedId]
    }
}
