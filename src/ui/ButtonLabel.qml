import QtQuick
import CorvelFocus

// A button's label: an optional symbol and the text, centred.
Item {
    id: root

    property string text
    property font font
    property color color
    property string systemImage: ""

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5

        SymbolIcon {
            visible: root.systemImage !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: Math.round(label.implicitHeight * 0.8)
            height: width
            name: root.systemImage
            color: root.color
            weight: root.font.weight
        }

        Text {
            id: label
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: root.font
            color: root.color
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
