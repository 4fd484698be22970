import QtQuick
import CorvelFocus

// One line of text whose ASCII digits all take the same width (the widest digit's advance),
// so counts and durations do not jitter as they change. Qt 6.4 cannot switch on the font's
// tabular figures, so each digit gets a fixed cell of its own. The runs are placed on one
// shared baseline: a run drawn by a fallback face (another ascent) must not ride up or down.
Item {
    id: root

    property string text
    property font font
    property color color

    readonly property real digitWidth: Math.max(metrics.advanceWidth("0"), metrics.advanceWidth("1"),
        metrics.advanceWidth("2"), metrics.advanceWidth("3"), metrics.advanceWidth("4"),
        metrics.advanceWidth("5"), metrics.advanceWidth("6"), metrics.advanceWidth("7"),
        metrics.advanceWidth("8"), metrics.advanceWidth("9"))
    // The tallest run's ascent; every run hangs from it.
    property real ascent: 0
    property real descent: 0

    implicitWidth: row.implicitWidth
    implicitHeight: ascent + descent
    baselineOffset: ascent

    function relayout() {
        let up = 0, down = 0
        for (let i = 0; i < runs.count; ++i) {
            const run = runs.itemAt(i)
            if (!run)
                continue
            up = Math.max(up, run.baselineOffset)
            down = Math.max(down, run.implicitHeight - run.baselineOffset)
        }
        ascent = up
        descent = down
    }

    FontMetrics {
        id: metrics
        font: root.font
    }

    Row {
        id: row

        Repeater {
            id: runs
            model: Kit.digitRuns(root.text)
            onItemAdded: root.relayout()
            onItemRemoved: root.relayout()

            Text {
                required property string modelData
                textFormat: Text.PlainText
                y: root.ascent - baselineOffset
                text: modelData
                font: root.font
                color: root.color
                maximumLineCount: 1
                width: Kit.isDigit(modelData) ? root.digitWidth : implicitWidth
                horizontalAlignment: Text.AlignHCenter
                onBaselineOffsetChanged: root.relayout()
                onImplicitHeightChanged: root.relayout()
            }
        }
    }
}
