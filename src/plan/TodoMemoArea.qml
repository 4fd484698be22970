import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import CorvelFocus

// The forms' memo: a bordered text area growing from three to six lines, then scrolling.
CorvelScrollView {
    id: area

    property alias text: field.text
    property alias placeholderText: field.placeholderText
    signal edited(string value)

    readonly property real lineHeight: metrics.lineSpacing
    FontMetrics { id: metrics; font: field.font }
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.minimumHeight: 3 * lineHeight + field.topPadding + field.bottomPadding
    Layout.maximumHeight: 6 * lineHeight + field.topPadding + field.bottomPadding
    Layout.preferredHeight: field.implicitHeight

    TextArea {
        id: field
        objectName: "memoField"
        wrapMode: TextEdit.Wrap
        font: Kit.font(13)
        onTextChanged: if (activeFocus) area.edited(text)
        background: Rectangle {
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: field.activeFocus ? ThemeColor.accent : ThemeColor.controlBorder
        }
    }
}
