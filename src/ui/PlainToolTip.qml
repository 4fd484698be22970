import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The kit's tooltip, and the one every `ToolTip.text` shows (prepareQmlEngine puts it in the
// style's place). Its text is always plain: some tooltips show data (the year's note, a
// provider's usage text), where the style's tooltip would read markup.
ToolTip {
    id: tip

    objectName: "kitToolTip"
    padding: 0
    topPadding: 5
    bottomPadding: 5
    leftPadding: 8
    rightPadding: 8
    margins: 6
    font: Kit.font(12)

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }

    background: Rectangle {
        radius: 6
        color: tip.palette.toolTipBase
        border.width: 1
        border.color: ThemeColor.controlBorder
    }
}
