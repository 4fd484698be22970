import QtQuick
import CorvelFocus

// The outline of an inline add field: a dashed faint line while it waits, a solid line in
// `focusColor` at 55 % while it has the keyboard. Fills its parent; draws nothing inside.
Item {
    id: root

    property bool focused: false
    property color focusColor: ThemeColor.accentText
    property real radius: 6

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        visible: root.focused
        radius: root.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(root.focusColor.r, root.focusColor.g, root.focusColor.b, 0.55)
    }

    Canvas {
        id: dashes
        anchors.fill: parent
        visible: !root.focused
        property color ink: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.14)
        onInkChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = ink
            ctx.lineWidth = 1
            ctx.setLineDash([3, 3])
            const r = root.radius
            const w = width - 1
            const h = height - 1
            ctx.beginPath()
            ctx.moveTo(0.5 + r, 0.5)
            ctx.arcTo(0.5 + w, 0.5, 0.5 + w, 0.5 + h, r)
            ctx.arcTo(0.5 + w, 0.5 + h, 0.5, 0.5 + h, r)
            ctx.arcTo(0.5, 0.5 + h, 0.5, 0.5, r)
            ctx.arcTo(0.5, 0.5, 0.5 + w, 0.5, r)
            ctx.closePath()
            ctx.stroke()
        }
    }
}
