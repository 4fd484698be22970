import QtQuick
import CorvelFocus

// A short state message: a title and a dimmed detail, both wrapping.
Column {
    id: root

    property string title
    property string detail

    spacing: 3

    Text {
        width: root.width
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Kit.font(13, Font.DemiBold)
        color: ThemeColor.primaryText
    }

    Text {
        width: root.width
        text: root.detail
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Kit.font(11)
        color: ThemeColor.secondaryText
    }
}
