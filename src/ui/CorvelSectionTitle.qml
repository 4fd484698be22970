import QtQuick
import CorvelFocus

// A section's heading in the accent text colour, with an optional symbol before it and an
// optional count after it (equal-width digits, no grouping).
Item {
    id: root

    property string title
    // A whole number, or undefined for no count.
    property var count: undefined
    property string systemImage: ""
    property real horizontalPadding: 0

    readonly property bool hasCount: root.count !== undefined && root.count !== null
    readonly property string countText: hasCount ? Math.round(Number(root.count)).toString() : ""

    implicitWidth: row.implicitWidth + 2 * horizontalPadding
    implicitHeight: 14 + row.implicitHeight + 6

    Accessible.role: Accessible.Heading
    Accessible.name: hasCount ? title + " " + countText : title

    Row {
        id: row
        x: root.horizontalPadding
        y: 14
        spacing: 5

        SymbolIcon {
            visible: root.systemImage !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            name: root.systemImage
            color: ThemeColor.accentText
            weight: Font.DemiBold
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            font: Kit.font(13, Font.DemiBold)
            color: ThemeColor.accentText
        }

        TabularText {
            visible: root.hasCount
            anchors.verticalCenter: parent.verticalCenter
            text: root.countText
            font: Kit.font(13, Font.Medium)
            color: ThemeColor.secondaryText
        }
    }
}
