import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import CorvelFocus

// A title field that shows the whole title: it looks like CorvelTextField and holds one line,
// but wraps that line over as many rows as it needs. Return accepts instead of breaking the
// line, and a pasted paragraph lands as one line.
T.TextArea {
    id: control

    // The user changed the text (typing, pasting, the input method's commit).
    signal textEdited()
    // Return or Enter, once a composing syllable is in the text.
    signal accepted()

    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding, implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight + topInset + bottomInset,
                             placeholder.implicitHeight + topPadding + bottomPadding)

    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    font: Kit.font(13)
    hoverEnabled: true
    wrapMode: TextEdit.Wrap

    color: enabled ? ThemeColor.primaryText : ThemeColor.disabledText
    selectionColor: Qt.rgba(ThemeColor.accent.r, ThemeColor.accent.g, ThemeColor.accent.b, 0.45)
    selectedTextColor: ThemeColor.primaryText
    placeholderTextColor: ThemeColor.tertiaryText

    // Return waits for a composing syllable (Korean input methods), then accepts. A syllable
    // committed as the field loses the keyboard (a click on "저장") is the user's edit too,
    // though the field has no focus by then.
    CompositionGuard {
        field: control
        onCommittedOnLeave: control.textEdited()
    }
    Keys.onReturnPressed: event => control.accepted()
    Keys.onEnterPressed: event => control.accepted()

    // Only the user's changes count, and a line break never stays: the fold goes through
    // remove() and insert(), so a caller's binding of `text` stays, and runs after the change
    // that brought the break, which may be that binding's own.
    property string lastText: text
    function foldLines() {
        if (!Kit.hasLineBreak(text)) return
        const folded = Kit.withoutLineBreaks(text)
        remove(0, length)
        insert(0, folded)
    }
    onTextChanged: {
        if (text === lastText) return
        lastText = text
        if (Kit.hasLineBreak(text)) {
            Qt.callLater(control.foldLines)
            return
        }
        if (activeFocus) control.textEdited()
    }

    Text {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        text: control.placeholderText
        textFormat: Text.PlainText
        font: control.font
        color: control.placeholderTextColor
        visible: !control.length && !control.preeditText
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
