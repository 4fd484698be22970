import QtQuick
import QtQuick.Templates as T
import CorvelFocus

// A small on/off switch that shows the model's value and only asks for a change: the model
// decides, and the switch follows what it then reports (a refused change springs back).
T.AbstractButton {
    id: control

    property bool on: false
    signal toggledTo(bool value)

    implicitWidth: 32
    implicitHeight: 18
    checkable: false
    Accessible.role: Accessible.CheckBox
    Accessible.checked: on
    onClicked: control.toggledTo(!control.on)
    opacity: enabled ? 1 : 0.4

    background: Rectangle {
        radius: height / 2
        color: control.on ? ThemeColor.accent
                          : Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.14)
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.on ? parent.width - width - 2 : 2
            color: "white"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.08)
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
}
