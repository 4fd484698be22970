import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import CorvelFocus

// The program's modal sheet: centred over the whole window, in the window's colour with a
// hairline border. Each sheet says itself what may close it.
Popup {
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true

    background: Rectangle {
        radius: 10
        color: ThemeColor.windowBackground
        border.width: 1
        border.color: ThemeColor.controlBorder
    }
}
