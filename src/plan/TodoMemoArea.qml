import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The forms' memo: a bordered text area growing from three to six lines, then scrolling.
CorvelScrollView {
    id: area

    property alias text: memo.text
    property alias placeholderText: memo.placeholderText
    signal edited(string value)

    readonly property real lineHeight: metrics.lineSpacing
    FontMetrics { id: metrics; font: memo.font }
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.minimumHeight: 3 * lineHeight + memo.topPadding + memo.bottomPadding
    Layout.maximumHeight: 6 * lineHeight + memo.topPadding + memo.bottomPadding
    Layout.preferredHeight: memo.implicitHeight

    TextArea {
        id: memo
        objectName: "memoField"
        wrapMode: TextEdit.Wrap
        font: Kit.font(13)
        onTextChanged: if (activeFocus) area.edited(text)
        // A syllable committed as the memo loses the keyboard (a click on "저장") is typed too.
        CompositionGuard {
            field: memo
            onCommittedOnLeave: area.edited(memo.text)
        }
        background: Rectangle {
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: memo.activeFocus ? ThemeColor.accent : ThemeColor.controlBorder
        }
    }
}
