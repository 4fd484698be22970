import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The handle at a row's leading edge that drags the row. Positions are measured in `space`,
// the item around the list's rows; the drag state goes into the list's controller, and
// dropped(rowId, dropY) fires once when the drag ends, before the state returns to idle.
Item {
    id: root

    property string rowId
    property Item space
    property ReorderController controller
    // Whether to show the handle while this row is not being dragged (the lists pass hover).
    property bool isVisible: false
    signal dropped(string rowId, real dropY)

    readonly property bool dragging: controller !== null && rowId !== ""
                                     && controller.draggedId === rowId.toUpperCase()

    implicitWidth: 16
    implicitHeight: 22
    opacity: isVisible || dragging ? 1 : 0

    Accessible.role: Accessible.Button
    Accessible.name: "순서 바꾸기 손잡이"
    ToolTip.text: "끌어서 순서 바꾸기"
    ToolTip.visible: area.containsMouse && !area.pressed
    ToolTip.delay: 600

    SymbolIcon {
        anchors.centerIn: parent
        width: 12
        height: 12
        name: "line.3.horizontal"
        color: ThemeColor.tertiaryText
    }

    MouseArea {
        id: area

        property point start
        property bool active: false

        function inSpace(mouse) {
            return root.space ? mapToItem(root.space, mouse.x, mouse.y) : Qt.point(mouse.x, mouse.y)
        }

        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        cursorShape: active ? Qt.ClosedHandCursor : Qt.OpenHandCursor

        onPressed: (mouse) => {
            start = inSpace(mouse)
            active = false
        }
        onPositionChanged: (mouse) => {
            if (!pressed || !root.controller) return
            const p = inSpace(mouse)
            // A move under 2 px is a press, not a drag.
            if (!active && Math.hypot(p.x - start.x, p.y - start.y) < 2) return
            active = true
            root.controller.updateDrag(root.rowId, p.y - start.y, p.y)
        }
        onReleased: (mouse) => {
            if (active) root.dropped(root.rowId, inSpace(mouse).y)
            active = false
            if (root.controller) root.controller.resetDrag()
        }
        onCanceled: {
            active = false
            if (root.controller) root.controller.resetDrag()
        }
    }
}
