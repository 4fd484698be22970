import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// A toggle with its label: the kit's check box and the text form one button, so a click on
// either flips it and the pair reads as one check box to assistive tools. `checked` follows
// the owner's state; a click reports `toggled` and the owner writes the new state.
AbstractButton {
    id: control

    property bool isOn: false

    checkable: false
    font: Kit.font(13)
    spacing: 8
    padding: 2
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: isOn

    contentItem: Row {
        spacing: control.spacing
        CorvelCheckbox {
            anchors.verticalCenter: parent.verticalCenter
            isOn: control.isOn
            size: 16
            // Disabled, the box fades and the label turns the disabled grey that still reads.
            opacity: control.enabled ? 1 : 0.4
        }
        Label {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.enabled ? ThemeColor.primaryText : ThemeColor.disabledText
        }
    }
}
