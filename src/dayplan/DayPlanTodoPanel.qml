import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The day-plan page's right-hand column: today's briefing suggestions, what the user does now
// (day mode), the placed blocks and the to-dos still to place, one list; the hint below it. A
// to-do row drags its id onto the timeline or is placed in the next free slot by a double
// press; a placed row asks the timeline to show its block. The page decides every row.
Rectangle {
    id: panel

    required property DayPlanPageModel page
    // Where a dragged row's picture is drawn, above the timeline; none drags nothing.
    property BoardDragLayer dragLayer: null
    // Whether the suggested titles are open; only the strip's own button changes it.
    property bool briefingExpanded: false

    readonly property color accent: "#E8B75C"

    implicitWidth: 330
    color: "#111114"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ListView {
            id: list
            objectName: "panelList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            topMargin: 12
            bottomMargin: 24
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: CorvelScrollBar {}
            model: panel.page.panelRows
            ListTopKeeper { list: list }

            header: Column {
                width: list.width

                // Briefing strip.
                Item {
                    objectName: "briefingStrip"
                    visible: panel.page.hasBriefingStrip
                    width: parent.width
                    height: visible ? strip.height + 8 : 0

                    Rectangle {
                        id: strip
                        x: 12
                        width: parent.width - 24
                        height: stripColumn.implicitHeight + 24
                        radius: 6
                        color: Qt.rgba(1, 1, 1, 0.04)

                        ColumnLayout {
                            id: stripColumn
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 8

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 6

                                Item {
                                    objectName: "briefingExpandButton"
                                    Layout.fillWidth: true
                                    implicitHeight: expandRow.implicitHeight
                                    RowLayout {
                                        id: expandRow
                                        spacing: 5
                                        SymbolIcon {
                                            Layout.preferredWidth: 11
                                            Layout.preferredHeight: 11
                                            name: "sparkles"
                                            color: panel.accent
                                        }
                                        Text {
                                            textFormat: Text.PlainText
                                            text: "브리핑이 할일 " + panel.page.briefingTitles.length + "개를 제안했어요"
                                            font: Kit.font(12, Font.DemiBold)
                                            color: "white"
                                        }
                                        SymbolIcon {
                                            Layout.preferredWidth: 9
                                            Layout.preferredHeight: 9
                                            name: panel.briefingExpanded ? "chevron.up" : "chevron.down"
                                            color: "#8E8E93"
                                        }
                                    }
                                    HoverHandler { id: expandHover }
                                    TapHandler { onTapped: panel.briefingExpanded = !panel.briefingExpanded }
                                    ToolTip.visible: expandHover.hovered
                                    ToolTip.text: "제안된 할일 보기"
                                }
                                Item {
                                    objectName: "briefingCloseButton"
                                    implicitWidth: 14
                                    implicitHeight: 14
                                    SymbolIcon {
                                        anchors.centerIn: parent
                                        width: 10
                                        height: 10
                                        name: "xmark"
                                        color: "#636366"
                                    }
                                    HoverHandler { id: closeHover }
                                    TapHandler { onTapped: panel.page.dismissBriefing() }
                                    ToolTip.visible: closeHover.hovered
                                    ToolTip.text: "오늘 브리핑 닫기"
                                }
                            }

                            Column {
                                Layout.fillWidth: true
                                spacing: 4
                                visible: opacity > 0
                                opacity: panel.briefingExpanded ? 1 : 0
                                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                                Repeater {
                                    model: panel.briefingExpanded ? panel.page.briefingTitles : []
                                    Text {
                                        required property string modelData
                                        width: parent.width
                                        text: "· " + modelData
                                        textFormat: Text.PlainText
                                        font: Kit.font(12)
                                        color: "#C7C7CC"
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                    }
                                }
                            }

                            Item {
                                Layout.fillWidth: true
                                implicitHeight: Math.max(adoptButton.implicitHeight, adopting.implicitHeight)
                                CorvelSecondaryButtonStyle {
                                    id: adoptButton
                                    objectName: "adoptBriefingButton"
                                    visible: !panel.page.isAdopting
                                    controlSize: ControlSize.Small
                                    // The panel stays dark in both appearances.
                                    ink: "white"
                                    text: "오늘 할일로 받기"
                                    ToolTip.visible: hovered
                                    ToolTip.text: "제안된 할일을 할일 목록에 넣어요. 그다음 끌어서 시간에 놓으면 돼요"
                                    onClicked: panel.page.adoptBriefing()
                                }
                                // Taking the suggestions over: a small spinner in the button's place.
                                SymbolIcon {
                                    id: adopting
                                    objectName: "adoptingIndicator"
                                    visible: panel.page.isAdopting
                                    y: (parent.height - height) / 2
                                    width: 14
                                    height: 14
                                    implicitHeight: 14
                                    name: "arrow.clockwise"
                                    color: "#8E8E93"
                                    RotationAnimator on rotation {
                                        running: adopting.visible
                                        from: 0
                                        to: 360
                                        duration: 1000
                                        loops: Animation.Infinite
                                    }
                                }
                            }
                        }
                    }
                }

                // What the user does now.
                Item {
                    objectName: "currentActivity"
                    visible: panel.page.showsCurrentActivity
                    width: parent.width
                    height: visible ? activityColumn.implicitHeight + 16 : 0
                    ColumnLayout {
                        id: activityColumn
                        x: 16
                        y: 8
                        width: parent.width - 32
                        spacing: 4
                        RowLayout {
                            spacing: 6
                            Rectangle {
                                width: 7
                                height: 7
                                radius: 3.5
                                color: "#22C55E"
                            }
                            Text {
                                text: "지금 하는 일"
                                font: Kit.font(11)
                                color: "#8E8E93"
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            text: panel.page.currentActivity
                            textFormat: Text.PlainText
                            font: Kit.font(15, Font.DemiBold)
                            color: "white"
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            // One delegate for every kind of line; its content comes from the kind's component.
            delegate: Rectangle {
                id: line
                required property string kind
                required property string itemId
                required property string title
                required property int count
                required property string timeText
                required property string durationText
                required property bool isDone
                required property bool isPast
                required property bool isFocus
                required property string badgeText
                required property string badgeColor

                readonly property bool isPlaced: kind === "placed"
                readonly property bool isTodo: kind === "todo"

                objectName: isTodo ? "todoRow-" + title : isPlaced ? "placedRow-" + title : ""
                width: ListView.view.width
                height: content.item ? content.item.implicitHeight : 0
                color: !isPlaced ? "transparent"
                       : tap.pressed ? Qt.rgba(1, 1, 1, 0.08)
                       : hover.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent"

                Loader {
                    id: content
                    width: parent.width
                    sourceComponent: line.kind === "header" ? headerLine
                                   : line.kind === "empty" ? emptyLine
                                   : line.isPlaced ? placedLine : todoLine
                }

                // A to-do drags its id, as upper-case UUID text, onto the timeline, with the
                // row's picture under the pointer.
                CardDragHandler {
                    id: rowDrag
                    layer: line.isTodo ? panel.dragLayer : null
                    cardId: line.itemId
                }
                TapHandler {
                    id: tap
                    enabled: line.isPlaced || line.isTodo
                    onTapped: if (line.isPlaced) panel.page.focusBlock(line.itemId)
                    onDoubleTapped: if (line.isTodo) panel.page.placeInNextFreeSlot(line.itemId)
                }
                HoverHandler {
                    id: hover
                    enabled: line.isPlaced || line.isTodo
                }
                ToolTip.visible: hover.hovered && !rowDrag.active
                ToolTip.delay: 600
                ToolTip.text: line.isPlaced ? "시간축에서 보기" : "끌어서 시간에 놓거나, 두 번 눌러 다음 빈 시간에 놓아요"

                Component {
                    id: headerLine
                    Item {
                        implicitHeight: headerRow.implicitHeight + 18
                        Row {
                            id: headerRow
                            x: 16
                            y: 14
                            spacing: 5
                            Text {
                                text: line.title
                                textFormat: Text.PlainText
                                font: Kit.font(11, Font.Bold)
                                color: "#8E8E93"
                            }
                            Text {
                                textFormat: Text.PlainText
                                visible: line.count >= 1
                                text: line.count
                                font: Kit.font(11)
                                color: "#636366"
                            }
                        }
                    }
                }

                Component {
                    id: emptyLine
                    Item {
                        implicitHeight: emptyText.implicitHeight + 12
                        Text {
                            id: emptyText
                            textFormat: Text.PlainText
                            x: 16
                            y: 6
                            width: parent.width - 32
                            text: line.title
                            font: Kit.font(12)
                            color: "#636366"
                            wrapMode: Text.Wrap
                        }
                    }
                }

                Component {
                    id: placedLine
                    Item {
                        implicitHeight: placedRow.implicitHeight + 14
                        RowLayout {
                            id: placedRow
                            x: 16
                            y: 7
                            width: parent.width - 32
                            spacing: 10
                            Item {
                                Layout.preferredWidth: 40
                                implicitHeight: startText.implicitHeight
                                TabularText {
                                    id: startText
                                    text: line.timeText
                                    font: Kit.font(12, Font.DemiBold)
                                    color: line.isDone || line.isPast ? "#636366" : panel.accent
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                text: line.title
                                textFormat: Text.PlainText
                                font: Kit.font(13)
                                color: line.isDone ? "#636366" : "white"
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                // The strike-through of a done block, in the same grey.
                                Rectangle {
                                    visible: line.isDone
                                    y: Math.round(parent.height / 2)
                                    width: Math.min(parent.paintedWidth, parent.width)
                                    height: 1
                                    color: "#636366"
                                }
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: line.durationText
                                font: Kit.font(11)
                                color: "#636366"
                            }
                        }
                    }
                }

                Component {
                    id: todoLine
                    Item {
                        implicitHeight: todoRow.implicitHeight + 12
                        RowLayout {
                            id: todoRow
                            x: 16
                            y: 6
                            width: parent.width - 32
                            spacing: 8
                            // The drag handle: six dots in three rows of two.
                            Grid {
                                Layout.preferredWidth: 14
                                Layout.preferredHeight: 14
                                columns: 2
                                spacing: 3
                                topPadding: 2
                                leftPadding: 3.5
                                opacity: 0.45
                                Repeater {
                                    model: 6
                                    Rectangle {
                                        width: 2.5
                                        height: 2.5
                                        radius: 1.25
                                        color: "#8E8E93"
                                    }
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                text: line.title
                                textFormat: Text.PlainText
                                font: Kit.font(13)
                                color: "white"
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            SymbolIcon {
                                visible: line.isFocus
                                Layout.preferredWidth: 12
                                Layout.preferredHeight: 12
                                name: "flame.fill"
                                color: panel.accent
                            }
                            Text {
                                textFormat: Text.PlainText
                                visible: line.badgeText !== ""
                                text: line.badgeText
                                font: Kit.font(11)
                                color: line.badgeColor === "" ? "#8E8E93" : line.badgeColor
                            }
                        }
                    }
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "panelHint"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            text: panel.page.hint
            font: Kit.font(11.5)
            color: "#8E8E93"
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: fontMetrics.height + 3
            FontMetrics {
                id: fontMetrics
                font: Kit.font(11.5)
            }
        }
    }
}
