import QtQuick
import CorvelFocus

// The look of a row while its handle drags it: it follows the pointer vertically, above its
// siblings, with a soft shadow; every other row stays put. The row's content goes inside and
// sizes it.
Item {
    id: root

    property string rowId
    property ReorderController controller
    default property alias content: body.data

    readonly property bool lifted: controller !== null && rowId !== ""
                                   && controller.draggedId === rowId.toUpperCase()

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height
    z: lifted ? 1 : 0
    transform: Translate { y: root.lifted ? root.controller.translation : 0 }

    // Black at 18 %, about 6 px, 2 px down, from stacked translucent shapes (no shader
    // effects with every scene-graph backend).
    Repeater {
        model: root.lifted ? 3 : 0
        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * 2
            x: -spread
            y: 2 - spread
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            radius: 6 + spread
            color: Qt.rgba(0, 0, 0, 0.18 / 3 * (1 - index / 3))
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: root.lifted
        radius: 6
        color: ThemeColor.windowBackground
    }

    Item {
        id: body
        anchors.fill: parent
    }
}
