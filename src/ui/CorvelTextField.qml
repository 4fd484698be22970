import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import CorvelFocus

// The one single-line field of the program: the field colour inside a hairline, an accent ring
// while it has the keyboard, the hint in the tertiary colour. Caller sets the height for a
// larger field (the sign-in screen's). A pasted paragraph turns into one line as it lands.
T.TextField {
    id: control

    // Each line break of a paste, with the blanks around it, becomes one space. Replaced through
    // remove() and insert(), edits like the user's own: a caller's binding of `text` stays.
    property bool keepsOneLine: true
    onTextEdited: {
        if (!keepsOneLine || !Kit.hasLineBreak(text)) return
        const folded = Kit.withoutLineBreaks(text)
        remove(0, length)
        insert(0, folded)
    }

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             placeholder.implicitHeight + topPadding + bottomPadding)

    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    font: Kit.font(13)
    hoverEnabled: true

    color: enabled ? ThemeColor.primaryText : ThemeColor.disabledText
    selectionColor: Qt.rgba(ThemeColor.accent.r, ThemeColor.accent.g, ThemeColor.accent.b, 0.45)
    selectedTextColor: ThemeColor.primaryText
    placeholderTextColor: ThemeColor.tertiaryText
    verticalAlignment: TextInput.AlignVCenter

    // Keys as the keyboard types them, past the input method (an e-mail address, say).
    property bool latinOnly: false

    // Return and Escape wait for a composing syllable (Korean input methods).
    CompositionGuard {
        field: control
        latinOnly: control.latinOnly
    }

    Text {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        textFormat: Text.PlainText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        horizontalAlignment: control.horizontalAlignment
        visible: !control.length && !control.preeditText
                 && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 28
        radius: 6
        color: control.enabled ? ThemeColor.fieldBackground : "transparent"
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? ThemeColor.accent
                    : control.hovered ? ThemeColor.secondaryText : ThemeColor.controlBorder

        // A soft halo round the focus ring.
        Rectangle {
            visible: control.activeFocus
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 3
            border.color: ThemeColor.accentSoft
        }
    }
}
