import QtQuick

// Drags the item it sits in through a BoardDragLayer as `cardId`. It starts sooner than a list
// around the item takes the pointer for a scroll, so a drag that also goes up or down still
// carries the card; once it runs it keeps the pointer.
DragHandler {
    id: handler

    // The BoardDragLayer the picture is drawn in; none drags nothing.
    property Item layer: null
    property string cardId

    target: null
    enabled: layer !== null
    dragThreshold: Math.max(3, Math.floor(Qt.styleHints.startDragDistance / 2))
    grabPermissions: PointerHandler.CanTakeOverFromAnything
    onActiveChanged: {
        if (active)
            handler.layer.begin(handler.parent, centroid.scenePressPosition, centroid.scenePosition, handler.cardId)
        else
            handler.layer.end()
    }
    onTranslationChanged: if (active) handler.layer.moveTo(centroid.scenePosition)
}
