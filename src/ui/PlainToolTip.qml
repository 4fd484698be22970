import QtQuick
import QtQuick.Controls

// A tooltip whose text comes from data (the year's note, a provider's usage text): drawn as
// plain text like every other text of data, where the attached tooltip would read markup.
ToolTip {
    id: tip

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}
