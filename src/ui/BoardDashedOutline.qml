import QtQuick
import QtQuick.Shapes

// A rounded rectangle's dashed outline (dash 4, line 1), drawn over its parent.
Shape {
    id: root

    property real radius: 6
    property color strokeColor: "transparent"

    anchors.fill: parent

    ShapePath {
        strokeColor: root.strokeColor
        strokeWidth: 1
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        dashPattern: [4, 4]
        startX: root.radius
        startY: 0.5
        PathLine { x: root.width - root.radius; y: 0.5 }
        PathArc { x: root.width - 0.5; y: root.radius; radiusX: root.radius; radiusY: root.radius }
        PathLine { x: root.width - 0.5; y: root.height - root.radius }
        PathArc { x: root.width - root.radius; y: root.height - 0.5; radiusX: root.radius; radiusY: root.radius }
        PathLine { x: root.radius; y: root.height - 0.5 }
        PathArc { x: 0.5; y: root.height - root.radius; radiusX: root.radius; radiusY: root.radius }
        PathLine { x: 0.5; y: root.radius }
        PathArc { x: root.radius; y: 0.5; radiusX: root.radius; radiusY: root.radius }
    }
}
