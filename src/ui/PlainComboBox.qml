import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import CorvelFocus

// The one picker of the program (categories, cadences, goals, models, lengths): a field with a
// hairline, the chosen text and a chevron, opening a list under itself in the menus' panel with
// the chosen row checked. Choices often come from data, so every label is plain text.
T.ComboBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    leftPadding: 10
    rightPadding: 10 + indicator.width + spacing
    topPadding: 0
    bottomPadding: 0
    spacing: 6
    font: Kit.font(13)
    hoverEnabled: true

    delegate: PickerRow {
        width: ListView.view ? ListView.view.width : implicitWidth
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole]) : modelData
        font: control.font
        chosen: control.currentIndex === index
        highlighted: control.highlightedIndex === index
    }

    indicator: SymbolIcon {
        x: control.width - width - 10
        y: (control.height - height) / 2
        width: 10
        height: 10
        name: "chevron.down"
        color: control.enabled ? ThemeColor.secondaryText : ThemeColor.disabledText
        weight: Font.DemiBold
    }

    // A field cannot end its text in "…": while the box is not edited, the field keeps its text
    // (and so the box's natural width) unpainted and a label shows the choice, elided.
    contentItem: T.TextField {
        readonly property color ink: control.enabled ? ThemeColor.primaryText : ThemeColor.disabledText
        text: control.editable ? control.editText : control.displayText
        enabled: control.editable
        autoScroll: control.editable
        readOnly: control.down
        padding: 0
        font: control.font
        color: control.editable ? ink : "transparent"
        selectionColor: control.palette.highlight
        selectedTextColor: control.palette.highlightedText
        verticalAlignment: Text.AlignVCenter
        background: null

        Text {
            objectName: "shownChoice"
            visible: !control.editable
            anchors.fill: parent
            textFormat: Text.PlainText
            text: control.displayText
            elide: Text.ElideRight
            font: control.font
            color: parent.ink
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 28
        radius: 6
        color: control.enabled ? ThemeColor.fieldBackground : "transparent"
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? ThemeColor.accent
                    : control.hovered || control.down ? ThemeColor.secondaryText : ThemeColor.controlBorder
    }

    popup: T.Popup {
        y: control.height + 4
        width: Math.max(control.width, list.widest + leftPadding + rightPadding)
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         control.Window.height - topMargin - bottomMargin)
        topMargin: 8
        bottomMargin: 8
        padding: 4

        contentItem: ListView {
            id: list
            // The widest row, so a long choice in a narrow picker is not cut.
            property real widest: 0
            onCountChanged: Qt.callLater(measure)
            function measure() {
                let w = 0
                for (let i = 0; i < count; ++i) {
                    const row = itemAtIndex(i)
                    if (row) w = Math.max(w, row.implicitWidth)
                }
                widest = w
            }
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            T.ScrollIndicator.vertical: ScrollIndicator {}
        }

        onAboutToShow: list.measure()

        background: Rectangle {
            radius: 8
            color: control.palette.window
            border.width: 1
            border.color: ThemeColor.controlBorder
        }
    }
}
