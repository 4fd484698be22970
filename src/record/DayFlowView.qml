import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import CorvelFocus

// One day hour by hour: the peak line and strip on a card, the legend, then the hour rows
// with quiet runs folded. A strip cell opens its hour; a row opens or closes itself.
Column {
    id: root

    required property DayFlowModel dayFlow

    function tinted(color, opacity) { return Qt.rgba(color.r, color.g, color.b, opacity) }
    function levelColor(level) { return root.dayFlow.levelColor(level, ThemeColor.secondaryText) }

    spacing: 8

    CorvelSectionTitle { title: "하루 행보" }

    // Header card.
    Rectangle {
        width: root.width
        height: card.implicitHeight + 24
        radius: 10
        color: root.tinted(ThemeColor.secondaryText, 0.06)

        Column {
            id: card
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8

            Row {
                visible: root.dayFlow.peakTitle !== ""
                spacing: 4
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.dayFlow.peakTitle
                    font: Kit.font(15, Font.Bold)
                    color: ThemeColor.primaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.dayFlow.peakDetail
                    textFormat: Text.PlainText
                    font: Kit.font(13)
                    color: ThemeColor.secondaryText
                }
            }

            // Cells share the width, each at most 56 wide, centred as a group.
            Item {
                id: strip
                readonly property int count: root.dayFlow.strip.count
                readonly property real cellWidth: count > 0 ? Math.min(56, (width - 3 * (count - 1)) / count) : 0
                width: parent.width
                height: 6 + 26 + 4 + labelsHeight
                property real labelsHeight: 14

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 3
                    Repeater {
                        model: root.dayFlow.strip
                        delegate: AbstractButton {
                            id: cell
                            required property int hour
                            required property int level
                            required property bool hasEvent
                            required property bool isBest
                            required property string accessibleName
                            objectName: "stripCell-" + hour
                            width: strip.cellWidth
                            height: strip.height
                            Accessible.name: accessibleName
                            onClicked: root.dayFlow.tapStrip(hour)

                            contentItem: Column {
                                spacing: 0
                                Rectangle {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 6
                                    height: 6
                                    radius: 3
                                    color: cell.hasEvent ? "#22C55E" : "transparent"
                                }
                                Rectangle {
                                    width: cell.width
                                    height: 26
                                    radius: 4
                                    color: root.levelColor(cell.level)
                                    border.width: cell.isBest ? 2 : 0
                                    border.color: ThemeColor.primaryText
                                    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.InOutQuad } }
                                }
                                Item { width: 1; height: 4 }
                                TabularText {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: cell.hour
                                    font: Kit.font(10.5)
                                    color: ThemeColor.tertiaryText
                                }
                            }
                            background: null
                        }
                    }
                }
            }
        }
    }

    // Legend.
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10
        Text { text: "낮음"; font: Kit.font(11); color: ThemeColor.tertiaryText }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Repeater {
                model: 5
                Rectangle {
                    required property int index
                    width: 18
                    height: 10
                    radius: 2
                    color: root.levelColor(index + 1)
                }
            }
        }
        Text { text: "높음"; font: Kit.font(11); color: ThemeColor.tertiaryText }
        Item { width: 10; height: 1 }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 10
            radius: 2
            color: root.tinted(ThemeColor.secondaryText, 0.15)
        }
        Text { text: "자리 비움"; font: Kit.font(11); color: ThemeColor.tertiaryText }
        Item { width: 10; height: 1 }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7
            radius: 3.5
            color: "#22C55E"
        }
        Text { text: "일정"; font: Kit.font(11); color: ThemeColor.tertiaryText }
    }

    // Rows.
    Column {
        width: root.width
        Repeater {
            model: root.dayFlow.rows
            delegate: Loader {
                id: rowItem
                required property string key
                required property string kind
                required property int hour
                required property var level
                required property var isOpen
                required property var events
                required property var lines
                required property var moreLines
                required property var summary
                required property var awayText
                required property var rangeText
                width: root.width
                sourceComponent: kind === "collapsed" ? collapsedRow : hourRow

                Component {
                    id: collapsedRow
                    Item {
                        objectName: "flowRow-" + rowItem.key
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
                                    text: rowItem.rangeText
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
                        objectName: "flowRow-" + rowItem.key
                        implicitHeight: body.implicitHeight + 16
                        Behavior on implicitHeight { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
                        onClicked: root.dayFlow.tapRow(rowItem.hour)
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
                                        text: rowItem.hour + "시"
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
                                            color: rowItem.level >= index + 1 && rowItem.level <= 5
                                                ? root.levelColor(rowItem.level)
                                                : root.tinted(ThemeColor.secondaryText, 0.12)
                                        }
                                    }
                                }
                                Column {
                                    width: Math.min(520, body.width - 44 - 14 - 58 - 14)
                                    spacing: 3
                                    Repeater {
                                        model: rowItem.events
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
                                        model: rowItem.lines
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
                                        text: rowItem.summary
                                        font: Kit.font(11)
                                        color: ThemeColor.tertiaryText
                                    }
                                }
                            }

                            // The open part lines up with the content column.
                            Column {
                                objectName: "openLines"
                                visible: rowItem.moreLines.length > 0
                                x: 130
                                width: Math.min(520, body.width - 130)
                                spacing: 3
                                Repeater {
                                    model: rowItem.moreLines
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
                                    visible: rowItem.awayText !== ""
                                    text: rowItem.awayText
                                    font: Kit.font(11)
                                    color: ThemeColor.tertiaryText
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
