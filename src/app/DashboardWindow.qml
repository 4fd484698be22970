import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The dashboard window: the menu commands over the gated content.
ApplicationWindow {
    id: window

    required property DashboardContent content

    title: "Corvel Focus"
    width: 960
    height: 700
    minimumWidth: 860
    minimumHeight: 620
    color: ThemeColor.windowBackground
    font: Kit.font(13.5)

    menuBar: CorvelCommandsMenuBar {
        commands: window.content.commands
    }

    DashboardRootView {
        anchors.fill: parent
        content: window.content
    }
}
