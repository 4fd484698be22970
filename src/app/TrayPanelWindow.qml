import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The small frameless panel at the tray icon. Here it says what the test harness and a failed
// start have to say; the tray panel of the normal mode reuses the window.
Window {
    id: panel

    property bool harness: false
    property string errorText: ""

    flags: Qt.Tool | Qt.FramelessWindowHint
    title: "Corvel Focus Tray"
    color: ThemeColor.windowBackground
    width: harness ? harnessText.implicitWidth + 28 : 260
    height: (harness ? harnessText.implicitHeight : errorColumn.implicitHeight) + 28

    onActiveChanged: if (!active) panel.hide()

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: ThemeColor.controlBorder
    }

    Text {
        id: harnessText
        visible: panel.harness
        x: 14
        y: 14
        text: "테스트 중"
        font: Kit.font(11)
        color: ThemeColor.primaryText
    }

    ColumnLayout {
        id: errorColumn
        visible: !panel.harness
        x: 14
        y: 14
        width: panel.width - 28
        spacing: 10

        StartupErrorView {
            Layout.fillWidth: true
            errorText: panel.errorText
        }
    }
}
