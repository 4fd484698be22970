import QtQuick
import CorvelFocus

// A page's opening row: the title in large bold type, an optional meta line under it, and the
// page's own content (children of the header) at the right end.
Item {
    id: root

    property string title
    // Empty shows no meta line.
    property string meta: ""
    default property alias trailing: trailingRow.data

    implicitWidth: 20 + titleColumn.implicitWidth + 12 + trailingRow.implicitWidth + 20
    implicitHeight: 20 + Math.max(titleColumn.implicitHeight, trailingRow.implicitHeight) + 12

    Column {
        id: titleColumn
        x: 20
        y: 20
        spacing: 3

        Text {
            textFormat: Text.PlainText
            text: root.title
            font: Kit.font(22, Font.Bold)
            color: ThemeColor.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: root.title
        }

        Text {
            textFormat: Text.PlainText
            visible: root.meta.length > 0
            text: root.meta
            font: Kit.font(13)
            color: ThemeColor.secondaryText
        }
    }

    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: 20
        spacing: 8
    }
}
