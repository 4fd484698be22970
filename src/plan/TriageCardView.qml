import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The tidy-up card above the list: to-dos untouched for long, each to move on its own, all at
// once, or left as they are. It draws and reports; the page model carries the moves out.
Rectangle {
    id: card

    property string title
    property string note
    // The row button and the accept-all button, by the suggestion's kind.
    property string moveTitle
    property string acceptAllTitle
    property int overflowCount: 0
    // A move from the card runs: every button waits.
    property bool isApplying: false
    // Rows with todoId, displayTitle and title.
    property var rows

    signal moveOne(string id)
    signal acceptAll()
    signal dismissed()

    implicitHeight: body.implicitHeight + 28
    radius: 10
    color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.04)
    border.width: 1
    border.color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.08)

    ColumnLayout {
        id: body
        x: 14
        y: 14
        width: card.width - 28
        spacing: 0

        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: card.title
            font: Kit.font(14, Font.DemiBold)
            color: ThemeColor.primaryText
            wrapMode: Text.WordWrap
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.topMargin: 3
            Layout.bottomMargin: 8
            text: card.note
            font: Kit.font(11)
            color: ThemeColor.secondaryText
            wrapMode: Text.WordWrap
        }

        Column {
            Layout.fillWidth: true
            Repeater {
                model: card.rows
                delegate: ColumnLayout {
                    id: entry
                    required property string todoId
                    required property string displayTitle
                    required property string title
                    objectName: "triageRow-" + displayTitle
                    width: parent.width
                    spacing: 0

                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeColor.controlBorder }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        Layout.bottomMargin: 6
                        spacing: 8
                        Text {
                            Layout.fillWidth: true
                            text: entry.displayTitle
                            textFormat: Text.PlainText
                            font: Kit.font(13)
                            color: ThemeColor.primaryText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            HoverHandler { id: titleHover }
                            PlainToolTip {
                                text: entry.title
                                visible: titleHover.hovered && entry.title !== ""
                                delay: 600
                            }
                        }
                        CorvelSecondaryButtonStyle {
                            objectName: "triageMove"
                            controlSize: ControlSize.Small
                            text: card.moveTitle
                            enabled: !card.isApplying
                            onClicked: card.moveOne(entry.todoId)
                        }
                    }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeColor.controlBorder }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 10
            spacing: 10
            Text {
                textFormat: Text.PlainText
                objectName: "triageOverflow"
                visible: card.overflowCount >= 1
                text: "그 외 " + card.overflowCount + "개는 그대로 둬요"
                font: Kit.font(11)
                color: ThemeColor.secondaryText
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                objectName: "triageDismiss"
                text: "그대로 둘래요"
                enabled: !card.isApplying
                onClicked: card.dismissed()
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: parent.text
                    font: Kit.font(11)
                    color: ThemeColor.secondaryText
                    opacity: parent.enabled ? 1 : 0.4
                }
                background: null
            }
            CorvelPrimaryButtonStyle {
                objectName: "triageAcceptAll"
                controlSize: ControlSize.Small
                text: card.acceptAllTitle
                enabled: !card.isApplying
                onClicked: card.acceptAll()
            }
        }
    }
}
