import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// One row of the day flow: an hour (a press opens or closes it) or a run of quiet hours folded
// into one line.
Loader {
    id: root

    required property DayFlowModel dayFlow
    // The row's values (DayFlowModel's rows), read as they change.
    required property var row

    function tinted(color, opacity) { return Qt.rgba(color.r, color.g, color.b, opacity) }
    function levelColor(level) { return root.dayFlow.levelColor(level, ThemeColor.secondaryText) }

    sourceComponent: row.kind === "collapsed" ? collapsedRow : hourRow

    Component {
        id: collapsedRow
        Item {
            objectName: "flowRow-" + root.row.key
            implicitHeight: collapsedLine.implicitHeight + 16
            Rectangle { width: parent.width; height: 1; color: ThemeColor.controlBorder; opacity: 0.3 }
            Row {
                id: collapsedLine
                x: 6
                y: 8
                Item {
                    width: 130
                    height: rangeLabel.implicitHeight
                    TabularText {
                        id: rangeLabel
                        text: root.row.rangeText
                        font: Kit.font(12)
                        color: ThemeColor.tertiaryText
                    }
                }
                Text { text: "자리 비움"; font: Kit.font(11); color: ThemeColor.tertiaryText }
            }
        }
    }

    Component {
        id: hourRow
        AbstractButton {
            id: rowButton
            objectName: "flowRow-" + root.row.key
            implicitHeight: body.implicitHeight + 16
            Behavior on implicitHeight { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
            onClicked: root.dayFlow.tapRow(root.row.hour)
            background: Rectangle {
                color: "transparent"
                Rectangle { width: parent.width; height: 1; color: ThemeColor.controlBorder; opacity: 0.3 }
            }
            contentItem: Item {}

            Column {
                id: body
                x: 6
                y: 8
                width: rowButton.width - 12
                spacing: 4

                Row {
                    spacing: 14
                    Item {
                        width: 44
                        height: hourLabel.implicitHeight
                        TabularText {
                            id: hourLabel
                            text: root.row.hour + "시"
                            font: Kit.font(12)
                            color: ThemeColor.secondaryText
                        }
                    }
                    Row {
                        spacing: 2
                        y: 2
                        Repeater {
                            model: 5
                            Rectangle {
                                required property int index
                                width: 10
                                height: 12
                                radius: 2
                                color: root.row.level >= index + 1 && root.row.level <= 5
                                    ? root.levelColor(root.row.level)
                                    : root.tinted(ThemeColor.secondaryText, 0.12)
                            }
                        }
                    }
                    Column {
                        width: Math.min(520, body.width - 44 - 14 - 58 - 14)
                        spacing: 3
                        Repeater {
                            model: root.row.events
                            Row {
                                required property var modelData
                                spacing: 4
                                Text {
                                    text: modelData.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Kit.font(11)
                                    color: ThemeColor.secondaryText
                                }
                                Text { text: "·"; font: Kit.font(11); color: ThemeColor.tertiaryText }
                                Text {
                                    textFormat: Text.PlainText
                                    text: modelData.recorded ? "기록 있음" : "알 수 없음"
                                    font: Kit.font(11)
                                    color: modelData.recorded ? "#22C55E" : root.tinted(ThemeColor.secondaryText, 0.6)
                                }
                            }
                        }
                        Repeater {
                            model: root.row.lines
                            RowLayout {
                                required property var modelData
                                width: parent.width
                                spacing: 8
                                Text {
                                    Layout.fillWidth: true
                                    text: modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: Kit.font(13)
                                    color: ThemeColor.primaryText
                                }
                                TabularText {
                                    text: modelData.minutesText
                                    font: Kit.font(12)
                                    color: ThemeColor.secondaryText
                                }
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "rowSummary"
                            visible: text !== ""
                            text: root.row.summary
                            font: Kit.font(11)
                            color: ThemeColor.tertiaryText
                        }
                    }
                }

                // The open part lines up with the content column.
                Column {
                    objectName: "openLines"
                    visible: root.row.moreLines.length > 0
                    x: 130
                    width: Math.min(520, body.width - 130)
                    spacing: 3
                    Repeater {
                        model: root.row.moreLines
                        RowLayout {
                            required property var modelData
                            width: parent.width
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                text: modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: Kit.font(13)
                                color: ThemeColor.secondaryText
                            }
                            TabularText {
                                text: modelData.minutesText
                                font: Kit.font(12)
                                color: ThemeColor.tertiaryText
                            }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: root.row.awayText !== ""
                        text: root.row.awayText
                        font: Kit.font(11)
                        color: ThemeColor.tertiaryText
                    }
                }
            }
        }
    }
}
