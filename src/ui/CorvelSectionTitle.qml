import QtQuick
import CorvelFocus

// A section's heading in the accent text colour, with an optional symbol before it and an
// optional count after it (equal-width digits, no grouping). Given less width than it asks for,
// the title ends in "…" and the symbol and count stay whole.
Item {
    id: root

    property string title
    // A whole number, or undefined for no count.
    property var count: undefined
    property string systemImage: ""
    property real horizontalPadding: 0

    readonly property bool hasCount: root.count !== undefined && root.count !== null
    readonly property string countText: hasCount ? Math.round(Number(root.count)).toString() : ""

    // From the parts' own widths, so a width set from outside can narrow the title.
    readonly property real besideTitle: (systemImage !== "" ? symbol.width + row.spacing : 0)
                                        + (hasCount ? row.spacing + countLabel.implicitWidth : 0)
    implicitWidth: titleText.implicitWidth + besideTitle + 2 * horizontalPadding
    implicitHeight: 14 + row.implicitHeight + 6

    Accessible.role: Accessible.Heading
    Accessible.name: hasCount ? title + " " + countText : title

    Row {
        id: row
        x: root.horizontalPadding
        y: 14
        spacing: 5

        SymbolIcon {
            id: symbol
            visible: root.systemImage !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            name: root.systemImage
            color: ThemeColor.accentText
            weight: Font.DemiBold
        }

        Text {
            id: titleText
            objectName: "headingText"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, root.width - root.besideTitle - 2 * root.horizontalPadding))
            elide: Text.ElideRight
            text: root.title
            font: Kit.font(13, Font.DemiBold)
            color: ThemeColor.accentText
        }

        TabularText {
            id: countLabel
            visible: root.hasCount
            anchors.verticalCenter: parent.verticalCenter
            text: root.countText
            font: Kit.font(13, Font.Medium)
            color: ThemeColor.secondaryText
        }
    }
}
