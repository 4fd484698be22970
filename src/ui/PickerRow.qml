import QtQuick
import QtQuick.Templates as T
import CorvelFocus

// A row of a picker's list (PlainComboBox): plain text, a check on the chosen row, tinted under
// the pointer or the keys, as the rows of a CorvelMenu.
T.ItemDelegate {
    id: row

    property bool chosen: false

    implicitWidth: leftPadding + rightPadding + label.implicitWidth
    implicitHeight: 28
    leftPadding: 28
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    font: Kit.font(13)
    hoverEnabled: true

    contentItem: Text {
        id: label
        text: row.text
        textFormat: Text.PlainText
        font: row.font
        color: row.enabled ? ThemeColor.primaryText : ThemeColor.disabledText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    SymbolIcon {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        visible: row.chosen
        name: "checkmark"
        color: ThemeColor.primaryText
        weight: Font.DemiBold
    }

    background: Rectangle {
        radius: 5
        color: row.down ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.12)
             : row.highlighted ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.07)
             : "transparent"
    }
}
