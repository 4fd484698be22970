import QtQuick
import CorvelFocus

// Widget mode's window: frameless, on top, takes the keyboard for its add field; never a main
// window. It is moved and resized through the controller.
Window {
    id: window

    required property WidgetModeController controller

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: ThemeColor.windowBackground
    title: "Corvel Focus Widget"

    WidgetModeView {
        anchors.fill: parent
        controller: window.controller
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: ThemeColor.controlBorder
    }
}
