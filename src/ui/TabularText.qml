import QtQuick
import CorvelFocus

// One line of text whose ASCII digits all take the same width (the widest digit's advance),
// so counts and durations do not jitter as they change. Qt 6.4 cannot switch on the font's
// tabular figures, so each digit gets a fixed cell of its own.
Row {
    id: root

    property string text
    property font font
    property color color

    readonly property real digitWidth: Math.max(metrics.advanceWidth("0"), metrics.advanceWidth("1"),
        metrics.advanceWidth("2"), metrics.advanceWidth("3"), metrics.advanceWidth("4"),
        metrics.advanceWidth("5"), metrics.advanceWidth("6"), metrics.advanceWidth("7"),
        metrics.advanceWidth("8"), metrics.advanceWidth("9"))

    FontMetrics {
        id: metrics
        font: root.font
    }

    Repeater {
        model: Kit.digitRuns(root.text)

        Text {
            required property string modelData
            text: modelData
            font: root.font
            color: root.color
            maximumLineCount: 1
            width: Kit.isDigit(modelData) ? root.digitWidth : implicitWidth
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
