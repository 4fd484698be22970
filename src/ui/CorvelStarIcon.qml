import QtQuick
import QtQuick.Shapes
import CorvelFocus

// The star logo in the fixed accent, drawn in a size × size square.
Item {
    id: root

    property real size: 26

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Shape {
        // The star's own square is 24 units; the stroke rounds its points.
        width: 24
        height: 24
        antialiasing: true
        transform: Scale { xScale: root.size / 24; yScale: root.size / 24 }

        ShapePath {
            fillColor: "#E8B75C"
            strokeColor: "#E8B75C"
            strokeWidth: 1
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: "M12 2.6l2.83 5.95 6.53.78-4.82 4.47 1.27 6.45L12 17.05l-5.81 3.2 1.27-6.45-4.82-4.47 6.53-.78z" }
        }
    }
}
