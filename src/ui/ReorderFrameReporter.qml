import QtQuick
import CorvelFocus

// Reports its row's frame, in `space` (the item around the list's rows), to the list's
// controller whenever the row moves or resizes; fills the row and draws nothing.
Item {
    id: root

    property string rowId
    property Item space
    property ReorderController controller

    anchors.fill: parent

    // Rows also move without this item moving inside its row (a row above grew, the order
    // changed): every row reports again as a drag begins.
    readonly property bool dragRunning: controller !== null && controller.draggedId !== ""
    onDragRunningChanged: if (dragRunning) report()

    function report() {
        if (!space || !controller || rowId === "") return
        const origin = mapToItem(space, 0, 0)
        controller.reportFrame(rowId, origin.x, origin.y, width, height)
    }

    onWidthChanged: report()
    onHeightChanged: report()
    onRowIdChanged: report()
    onSpaceChanged: report()
    onControllerChanged: report()
    Connections {
        target: root.parent
        function onXChanged() { root.report() }
        function onYChanged() { root.report() }
    }
    Component.onCompleted: report()
    Component.onDestruction: if (controller && rowId !== "") controller.forgetFrame(rowId)
}
