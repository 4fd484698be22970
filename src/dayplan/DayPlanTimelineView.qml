import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import CorvelFocus

// Today's 24-hour grid, one point per minute in Korean time: hour lines, the past shade, free
// gaps, events in lanes, planned blocks, the recorded activity and the now line. Everything is
// placed by the model; this file only draws and forwards gestures. It draws on the day-plan
// page's fixed dark palette in both appearances.
Item {
    id: root

    required property DayPlanTimelineModel timeline
    // The to-do panel's drags, which carry their id there rather than as text.
    property BoardDragLayer dragLayer: null
    readonly property real topPadding: 8
    readonly property real bottomPadding: 24
    readonly property color pastShade: Qt.rgba(0, 0, 0, 0.16)
    readonly property color gridLine: "#232327"
    readonly property color secondaryText: "#8E8E93"
    readonly property color tertiaryText: "#636366"
    readonly property color nowRed: "#FF5F57"

    function tinted(color, opacity) { return Qt.rgba(color.r, color.g, color.b, opacity) }

    Binding {
        target: root.timeline
        property: "areaWidth"
        value: flick.width
    }

    Item {
        id: header
        width: parent.width
        height: 12 + planLabel.implicitHeight + 4

        Label {
            id: planLabel
            x: root.timeline.contentLeading
            y: 12
            text: "계획"
            font: Kit.font(11, Font.Bold)
            color: root.secondaryText
        }
        Label {
            visible: root.timeline.showActual
            anchors.right: parent.right
            anchors.rightMargin: 20
            y: 12
            text: "실제 — 컴퓨터가 기록한 것"
            font: Kit.font(11, Font.Bold)
            color: root.secondaryText
        }
    }

    Flickable {
        id: flick
        objectName: "dayPlanTimelineFlick"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: root.topPadding + root.timeline.totalHeight + root.bottomPadding
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CorvelScrollBar {
            objectName: "dayPlanTimelineScrollBar"
            policy: ScrollBar.AlwaysOn
        }

        // A grid y brought to the top edge, as far as the content allows.
        function contentYFor(gridY) {
            return Math.max(0, Math.min(root.topPadding + gridY, contentHeight - height))
        }

        NumberAnimation {
            id: focusScroll
            target: flick
            property: "contentY"
            duration: 300
            easing.type: Easing.InOutQuad
        }
        Timer {
            id: firstScroll
            interval: 150
            onTriggered: flick.contentY = flick.contentYFor(root.timeline.firstScrollAnchor(flick.height))
        }
        Connections {
            target: root.timeline
            function onScrollRequested(y) {
                focusScroll.stop()
                focusScroll.to = flick.contentYFor(y)
                focusScroll.start()
            }
            function onRevealRequested(top, bottom, anchor) {
                const shownTop = flick.contentY - root.topPadding
                if (top >= shownTop && bottom <= shownTop + flick.height) return
                focusScroll.stop()
                focusScroll.to = flick.contentYFor(anchor)
                focusScroll.start()
            }
        }
        Component.onCompleted: if (root.timeline.beginInitialScroll()) firstScroll.start()

        Item {
            id: layers
            objectName: "dayPlanTimelineLayers"
            y: root.topPadding
            width: flick.width
            height: root.timeline.totalHeight

            // To-dos dragged in from the panel: the model snaps the drop point and reads the id.
            DropArea {
                objectName: "dayPlanTimelineDropArea"
                anchors.fill: parent
                keys: ["text/plain"]
                onEntered: (drag) => { drag.accepted = drag.hasText || (root.dragLayer !== null && root.dragLayer.draggedId !== "") }
                onDropped: (drop) => {
                    const texts = root.dragLayer !== null ? root.dragLayer.droppedTexts(drop) : [drop.text]
                    if (root.timeline.dropTarget.performDrop(drop.y, texts[0]))
                        drop.accept(Qt.CopyAction)
                }
            }

            // The past part of the day.
            Rectangle {
                x: root.timeline.gridLeading
                width: parent.width - x
                height: root.timeline.nowMinute
                color: root.pastShade
            }

            Repeater {
                model: 24
                delegate: Item {
                    required property int index
                    y: index * 60
                    width: layers.width
                    height: 1

                    Label {
                        textFormat: Text.PlainText
                        width: root.timeline.hourLabelWidth
                        y: -7
                        horizontalAlignment: Text.AlignRight
                        text: parent.index + "시"
                        // The now line's clock takes the label's place when it would cover it.
                        visible: !nowLine.visible || Math.abs(root.timeline.nowMinute - parent.index * 60) >= 10
                        font: Kit.font(10)
                        color: root.tertiaryText
                    }
                    Rectangle {
                        x: root.timeline.gridLeading
                        width: parent.width - x
                        height: 1
                        color: root.gridLine
                    }
                }
            }

            Repeater {
                model: root.timeline.slotRows
                delegate: Item {
                    required property real rowX
                    required property real rowY
                    required property real rowWidth
                    required property real rowHeight
                    required property string text
                    x: rowX
                    y: rowY
                    width: rowWidth
                    height: rowHeight

                    Shape {
                        id: dashes
                        readonly property real r: Math.min(6, width / 2, height / 2)
                        anchors.fill: parent
                        ShapePath {
                            strokeColor: "#3A3A3C"
                            strokeWidth: 1
                            strokeStyle: ShapePath.DashLine
                            dashPattern: [4, 4]
                            fillColor: "transparent"
                            startX: dashes.r
                            startY: 0.5
                            PathLine { x: dashes.width - dashes.r; y: 0.5 }
                            PathArc { x: dashes.width - 0.5; y: dashes.r; radiusX: dashes.r - 0.5; radiusY: dashes.r - 0.5 }
                            PathLine { x: dashes.width - 0.5; y: dashes.height - dashes.r }
                            PathArc { x: dashes.width - dashes.r; y: dashes.height - 0.5; radiusX: dashes.r - 0.5; radiusY: dashes.r - 0.5 }
                            PathLine { x: dashes.r; y: dashes.height - 0.5 }
                            PathArc { x: 0.5; y: dashes.height - dashes.r; radiusX: dashes.r - 0.5; radiusY: dashes.r - 0.5 }
                            PathLine { x: 0.5; y: dashes.r }
                            PathArc { x: dashes.r; y: 0.5; radiusX: dashes.r - 0.5; radiusY: dashes.r - 0.5 }
                        }
                    }
                    Label {
                        textFormat: Text.PlainText
                        x: 8
                        y: 5
                        width: parent.width - 16
                        text: parent.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Kit.font(11)
                        color: root.tertiaryText
                    }
                }
            }

            Repeater {
                model: root.timeline.eventRows
                delegate: Item {
                    id: eventItem
                    required property string key
                    required property real rowX
                    required property real rowY
                    required property real rowWidth
                    required property real rowHeight
                    required property string text
                    required property string detail
                    required property string toolTip
                    required property string colorHex
                    required property int titleLines
                    required property bool showsDetail
                    readonly property color tint: ThemeColor.colorFromHex(colorHex)
                    objectName: "dayPlanEvent-" + key
                    x: rowX
                    y: rowY
                    width: rowWidth
                    height: rowHeight
                    clip: true

                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: root.tinted(eventItem.tint, 0.14)
                    }
                    Rectangle {
                        width: 3
                        height: parent.height
                        color: eventItem.tint
                    }
                    Column {
                        x: 3 + 6
                        y: 4
                        width: parent.width - x - 4
                        spacing: 1
                        Label {
                            width: parent.width
                            text: eventItem.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: eventItem.titleLines
                            font: Kit.font(12, Font.Medium)
                            color: Qt.rgba(1, 1, 1, 0.9)
                        }
                        Label {
                            textFormat: Text.PlainText
                            visible: eventItem.showsDetail
                            text: eventItem.detail
                            font: Kit.font(10)
                            color: root.secondaryText
                        }
                    }
                    HoverHandler { id: eventHover }
                    PlainToolTip {
                        text: eventItem.toolTip
                        visible: eventHover.hovered
                        delay: 500
                    }
                }
            }

            Repeater {
                model: root.timeline.activityRows
                delegate: Rectangle {
                    required property real rowX
                    required property real rowY
                    required property real rowWidth
                    required property real rowHeight
                    required property string text
                    required property string colorHex
                    x: rowX
                    y: rowY
                    width: rowWidth
                    height: rowHeight
                    radius: 6
                    color: root.tinted(ThemeColor.colorFromHex(colorHex), 0.2)
                    clip: true

                    Label {
                        x: 8
                        y: 5
                        width: parent.width - 16
                        text: parent.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Kit.font(12)
                        color: "#C7C7CC"
                    }
                }
            }

            // The now line.
            Row {
                id: nowLine
                objectName: "dayPlanNowLine"
                y: root.timeline.nowMinute - 5
                width: parent.width
                height: 11

                Label {
                    textFormat: Text.PlainText
                    width: root.timeline.hourLabelWidth + 4
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: root.timeline.nowClock
                    font: Kit.font(9.5, Font.DemiBold)
                    color: root.nowRed
                }
                Item {
                    width: 3 + 7
                    height: 7
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle {
                        x: 3
                        width: 7
                        height: 7
                        radius: 3.5
                        color: root.nowRed
                    }
                }
                Rectangle {
                    width: parent.width - x
                    height: 1.5
                    anchors.verticalCenter: parent.verticalCenter
                    color: root.nowRed
                }
            }

            // Blocks lie above the activity and the now line (their own z).
            Repeater {
                model: root.timeline.blockRows
                delegate: DayPlanBlockView {
                    timeline: root.timeline
                }
            }
        }
    }
}
