import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import CorvelFocus

// A row of a CorvelMenu: plain text (labels often come from data), the check of a checkable
// row on the left, the shortcut of its action as a hint on the right, an arrow for a sub-menu.
// The row is tinted while it is under the pointer or the keys, never after its menu closed.
T.MenuItem {
    id: control

    // A destructive command (delete) is written in the destructive colour.
    property bool destructive: false
    // The hint on the right; the action's own shortcut unless the row says otherwise.
    property string shortcutText: action && action.shortcut !== undefined ? Kit.shortcutText(action.shortcut) : ""

    readonly property color ink: !enabled ? ThemeColor.disabledText
                                          : destructive ? ThemeColor.systemRed : ThemeColor.primaryText
    // Room for the check mark is kept on every row of a menu that has a checkable one.
    readonly property real checkSpace: checkable || (menu && menu.hasCheckableRow) ? 18 : 0

    implicitWidth: leftPadding + rightPadding + checkSpace + label.implicitWidth
                   + (shortcutText !== "" ? 28 + hint.implicitWidth : 0)
                   + (subMenu ? 8 + 12 : 0)
    implicitHeight: 28

    leftPadding: 10
    rightPadding: 10
    topPadding: 0
    bottomPadding: 0
    spacing: 6
    font: Kit.font(13)
    hoverEnabled: true

    contentItem: Item {
        Text {
            id: label
            x: control.checkSpace
            width: parent.width - x - (hint.visible ? hint.implicitWidth + 28 : 0) - (control.subMenu ? 20 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.ink
            elide: Text.ElideRight
        }
        Text {
            id: hint
            objectName: "shortcutHint"
            visible: control.shortcutText !== ""
            anchors.right: parent.right
            anchors.rightMargin: control.subMenu ? 20 : 0
            anchors.verticalCenter: parent.verticalCenter
            text: control.shortcutText
            textFormat: Text.PlainText
            font: Kit.font(12)
            color: control.enabled ? ThemeColor.secondaryText : ThemeColor.disabledText
        }
    }

    indicator: SymbolIcon {
        x: control.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        visible: control.checkable && control.checked
        name: "checkmark"
        color: control.ink
        weight: Font.DemiBold
    }

    arrow: SymbolIcon {
        x: control.width - width - control.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        visible: control.subMenu
        name: "chevron.right"
        color: ThemeColor.secondaryText
    }

    background: Rectangle {
        implicitHeight: 28
        radius: 5
        color: control.down ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.12)
             : control.highlighted && control.enabled
               ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.07)
               : "transparent"
    }
}
