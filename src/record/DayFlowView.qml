import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The head of one day hour by hour: the title, the peak line and strip on a card, the legend.
// The hour rows follow in rows of the page's list (DayFlowRowView). A strip cell opens its hour.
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
}
