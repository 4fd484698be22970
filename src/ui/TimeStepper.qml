import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import CorvelFocus

// Hours and minutes as two editable steppers that wrap (23 → 0, 59 → 0). It shows the numbers
// it is given and reports an edit as numbers; the owner turns them into an instant in its zone.
Row {
    id: stepper

    property int hour: 0
    property int minute: 0

    signal edited(int hour, int minute)

    spacing: 4

    // On the bare template: over the style's box, Qt 6.4 begins building both arrow indicators
    // and never finishes them, which the engine reports at its end for every box shown.
    component TwoDigitBox: T.SpinBox {
        id: box
        editable: true
        wrap: true
        font: Kit.font(13)
        implicitWidth: 58
        implicitHeight: 28
        leftPadding: 8
        rightPadding: 20
        textFromValue: (value, locale) => (value < 10 ? "0" : "") + value
        valueFromText: (text, locale) => parseInt(text, 10)
        validator: IntValidator { bottom: box.from; top: box.to }

        contentItem: TextInput {
            text: box.displayText
            font: box.font
            color: ThemeColor.primaryText
            selectionColor: ThemeColor.accent
            selectedTextColor: ThemeColor.onAccent
            horizontalAlignment: Qt.AlignHCenter
            verticalAlignment: Qt.AlignVCenter
            readOnly: !box.editable
            validator: box.validator
            inputMethodHints: Qt.ImhDigitsOnly
            selectByMouse: true
        }
        up.indicator: Item {
            x: box.width - width - 3
            y: 2
            width: 14
            height: box.height / 2 - 2
            SymbolIcon {
                anchors.centerIn: parent
                width: 10
                height: 10
                name: "chevron.up"
                color: box.up.pressed ? ThemeColor.primaryText : ThemeColor.secondaryText
            }
        }
        down.indicator: Item {
            x: box.width - width - 3
            y: box.height / 2
            width: 14
            height: box.height / 2 - 2
            SymbolIcon {
                anchors.centerIn: parent
                width: 10
                height: 10
                name: "chevron.down"
                color: box.down.pressed ? ThemeColor.primaryText : ThemeColor.secondaryText
            }
        }
        background: Rectangle {
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: box.activeFocus ? ThemeColor.accent : ThemeColor.controlBorder
        }
    }

    TwoDigitBox {
        id: hourBox
        objectName: "hourBox"
        from: 0
        to: 23
        value: stepper.hour
        Accessible.name: "시"
        onValueModified: stepper.edited(value, minuteBox.value)
    }
    Label {
        anchors.verticalCenter: parent.verticalCenter
        text: ":"
        font: Kit.font(13, Font.DemiBold)
        color: ThemeColor.secondaryText
    }
    TwoDigitBox {
        id: minuteBox
        objectName: "minuteBox"
        from: 0
        to: 59
        value: stepper.minute
        Accessible.name: "분"
        onValueModified: stepper.edited(hourBox.value, value)
    }
}
