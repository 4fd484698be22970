import QtQuick
import CorvelFocus

// A soft fade over the left and right edges of a sideways-scrolling area while more of it lies
// beyond that edge, so a column cut by the edge reads as "more this way". Lay it over the
// flickable; it takes no input.
Item {
    id: root

    required property Flickable flickable
    // The surface the area is drawn on.
    property color surface: ThemeColor.windowBackground
    property real fadeWidth: 32

    readonly property bool moreLeft: flickable.contentX > 1
    readonly property bool moreRight: flickable.contentX + flickable.width < flickable.contentWidth - 1

    component Fade: Rectangle {
        property bool leading: true
        width: root.fadeWidth
        height: root.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: leading ? root.surface : Qt.rgba(root.surface.r, root.surface.g, root.surface.b, 0) }
            GradientStop { position: 1; color: leading ? Qt.rgba(root.surface.r, root.surface.g, root.surface.b, 0) : root.surface }
        }
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    Fade {
        objectName: "fadeLeft"
        leading: true
        opacity: root.moreLeft ? 1 : 0
    }
    Fade {
        objectName: "fadeRight"
        x: root.width - width
        leading: false
        opacity: root.moreRight ? 1 : 0
    }
}
