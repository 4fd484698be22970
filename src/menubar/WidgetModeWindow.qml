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

    // Until the user resizes it, the window is as tall as its content (up to its first height),
    // so no empty half hangs under a short list.
    readonly property int fittedHeight: Math.round(Math.max(window.minimumHeight, Math.min(view.fitHeight, window.fitLimit)))
    property int fitLimit: 400
    onFittedHeightChanged: fit()
    function fit() {
        if (!window.controller.userResized && view.focusModel.isLoaded && view.fitHeight > 0)
            window.height = window.fittedHeight
    }
    Connections {
        target: view.focusModel
        function onIsLoadedChanged() { window.fit() }
    }

    WidgetModeView {
        id: view
        anchors.fill: parent
        controller: window.controller
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: ThemeColor.controlBorder
    }
}
