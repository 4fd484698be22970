import QtQuick
import QtQuick.Templates as T
import CorvelFocus

// A title of the menu bar, tinted only while its menu is open: the bar's own `highlighted`
// outlives the menu (it stays set after a command is chosen), and so can a hover the open menu
// hid, so neither is used.
T.MenuBarItem {
    id: control

    readonly property bool menuOpen: menu !== null && menu.visible

    // A click on a title whose menu a click opened closes it. The menu the pointer opened on its
    // way over from another open one stays open at the click that follows: the bar alone takes
    // that click on its current title for a close, and switching menus by click would shut both.
    property bool openedByClick: false
    onMenuOpenChanged: if (!menuOpen) openedByClick = false

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: {
            if (control.menuOpen && !control.openedByClick) {
                control.openedByClick = true
                return
            }
            control.openedByClick = !control.menuOpen
            control.triggered()
        }
    }

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 26
    leftPadding: 10
    rightPadding: 10
    topPadding: 0
    bottomPadding: 0
    font: Kit.font(13)
    hoverEnabled: true

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? ThemeColor.primaryText : ThemeColor.disabledText
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 5
        color: control.menuOpen ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.1)
                                : "transparent"
    }
}
