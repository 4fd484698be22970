import QtQuick
import CorvelFocus

// The picture of the item being dragged, drawn above everything it may be dragged across. It
// follows the pointer holding the item where it was pressed, so a drop lands where the pointer
// is. An internal drag carries no text, so drop targets read the dragged id from `draggedId`.
Item {
    id: layer

    property string draggedId: ""
    // Behind the picture of an item that draws no background of its own (a list row).
    property color proxyColor: "transparent"
    property real proxyRadius: 6

    Item {
        id: dragProxy
        objectName: "dragProxy"
        visible: Drag.active
        opacity: 0.92
        Drag.dragType: Drag.Internal
        Drag.keys: ["text/plain"]

        Rectangle {
            anchors.fill: parent
            radius: layer.proxyRadius
            color: layer.proxyColor
        }
        // Taken once as the drag starts: the item may change or go while it is dragged.
        ShaderEffectSource {
            id: picture
            objectName: "dragPicture"
            anchors.fill: parent
            live: false
            hideSource: false
        }
    }

    // Starts a drag of `id` taken from `source`, pressed at the scene point `pressPoint`; the
    // pointer is now at `scenePoint`.
    function begin(source, pressPoint, scenePoint, id) {
        const held = source.mapFromItem(null, pressPoint.x, pressPoint.y)
        draggedId = id
        dragProxy.width = source.width
        dragProxy.height = source.height
        dragProxy.Drag.hotSpot.x = Math.max(0, Math.min(source.width, held.x))
        dragProxy.Drag.hotSpot.y = Math.max(0, Math.min(source.height, held.y))
        picture.sourceItem = source
        picture.scheduleUpdate()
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
        picture.sourceItem = null
    }
    // What a drop target was given: the drag's text when it carries one, else the dragged id.
    function droppedTexts(drop) {
        return drop.hasText ? [drop.text] : [draggedId]
    }
}
