import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The board's hidden category columns at the end of its row, each with its open to-dos and
// "보이기" to bring it back.
Item {
    id: panel

    // Rows with the roles `name` and `count`.
    required property var columns
    required property int columnCount
    signal show(string name)

    implicitHeight: stack.implicitHeight + 20

    BoardDashedOutline {
        radius: 6
        strokeColor: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.16)
    }

    ColumnLayout {
        id: stack
        x: 10
        y: 10
        width: panel.width - 20
        spacing: 0

        Text {
            textFormat: Text.PlainText
            Layout.bottomMargin: 8
            text: "숨긴 칸 " + panel.columnCount
            font: Kit.font(12, Font.Bold)
            color: ThemeColor.secondaryText
        }

        Column {
            Layout.fillWidth: true
            visible: hiddenRows.count > 0
            Repeater {
                id: hiddenRows
                model: panel.columns
                delegate: RowLayout {
                    id: entry
                    required property string name
                    required property int count
                    objectName: "hidden-" + name
                    width: parent.width
                    height: 28
                    spacing: 0
                    Text {
                        Layout.fillWidth: true
                        Layout.rightMargin: 4
                        text: entry.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Kit.font(12.5)
                        color: ThemeColor.primaryText
                    }
                    TabularText {
                        Layout.rightMargin: 8
                        text: String(entry.count)
                        font: Kit.font(11)
                        color: ThemeColor.secondaryText
                    }
                    AbstractButton {
                        objectName: "showButton"
                        text: "보이기"
                        onClicked: panel.show(entry.name)
                        contentItem: Text { text: parent.text; textFormat: Text.PlainText; font: Kit.font(11); color: ThemeColor.accentText }
                    }
                }
            }
        }
    }
}
