import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// A label with a turning chevron that shows or hides its content below it.
Column {
    id: root

    property string title
    property bool expanded: false
    default property alias content: body.data

    spacing: 0

    AbstractButton {
        id: header
        objectName: "disclosureHeader"
        implicitWidth: headerRow.implicitWidth
        implicitHeight: headerRow.implicitHeight + 4
        Accessible.role: Accessible.Button
        Accessible.name: root.title
        onClicked: root.expanded = !root.expanded

        contentItem: Row {
            id: headerRow
            spacing: 4
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                name: "chevron.right"
                color: ThemeColor.secondaryText
                rotation: root.expanded ? 90 : 0
                Behavior on rotation { NumberAnimation { duration: 150 } }
            }
            Label {
                textFormat: Text.PlainText
                text: root.title
                font.pixelSize: 11
                color: ThemeColor.secondaryText
            }
        }
        background: Item {}
    }

    Column {
        id: body
        width: root.width
        visible: root.expanded
    }
}
