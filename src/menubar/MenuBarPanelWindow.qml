import QtQuick
import CorvelFocus

// The tray panel's own window: frameless, on top, never a main window. Escape hides it; the
// model hides it when it loses focus.
Window {
    id: window

    required property MenuBarViewModel model

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: ThemeColor.windowBackground
    width: 340
    height: view.implicitHeight
    title: "Corvel Focus Tray"

    MenuBarView {
        id: view
        anchors.fill: parent
        model: window.model
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: ThemeColor.controlBorder
    }

    Shortcut {
        sequence: "Escape"
        onActivated: window.hide()
    }
}
