import QtQuick
import QtQuick.Layouts
import CorvelFocus

// One section of the to-do forms: its small secondary label, then what the form puts in it.
ColumnLayout {
    property string label

    Layout.fillWidth: true
    spacing: 6

    Text {
        textFormat: Text.PlainText
        visible: parent.label !== ""
        text: parent.label
        font: Kit.font(11)
        color: ThemeColor.secondaryText
    }
}
