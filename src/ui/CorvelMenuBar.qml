import QtQuick
import QtQuick.Templates as T
import CorvelFocus

// The window's menu bar: a flat strip on the window's colour with a hairline under it; its
// menus are CorvelMenus.
T.MenuBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    leftPadding: 4
    topPadding: 2
    bottomPadding: 2
    spacing: 0
    font: Kit.font(13)

    delegate: CorvelMenuBarItem {}

    contentItem: Row {
        spacing: control.spacing
        Repeater { model: control.contentModel }
    }

    background: Rectangle {
        implicitHeight: 30
        color: ThemeColor.windowBackground
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: ThemeColor.controlBorder
        }
    }
}
