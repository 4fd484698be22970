import QtQuick
import CorvelFocus

// The quick-add panel's window: frameless, on top, takes the keyboard at once; never a main
// window.
Window {
    id: window

    required property QuickAddPanel panel
    property bool isSignedIn: true

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: ThemeColor.windowBackground
    width: 480
    height: view.implicitHeight
    title: "Corvel Focus Quick Add"

    QuickAddPanelView {
        id: view
        anchors.fill: parent
        model: window.panel.focus
        isSignedIn: window.isSignedIn
        onDismissed: window.panel.close()
    }

    // The outline in the accent: the whole window is one field taking the keyboard.
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: ThemeColor.accent
    }
}
