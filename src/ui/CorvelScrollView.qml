import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The program's scroll view: the kit's thin bars where the style would put its own.
ScrollView {
    id: control

    ScrollBar.vertical: CorvelScrollBar {
        parent: control
        x: control.mirrored ? 0 : control.width - width
        y: control.topPadding
        height: control.availableHeight
        active: control.ScrollBar.horizontal.active
    }
    ScrollBar.horizontal: CorvelScrollBar {
        parent: control
        x: control.leftPadding
        y: control.height - height
        width: control.availableWidth
        active: control.ScrollBar.vertical.active
    }
}
