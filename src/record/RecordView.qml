import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The record page: the organise-now button, the days that can be picked, the pipeline notice
// and the chosen day's content; the model decides everything shown. The content is one list of
// rows (RecordViewModel's page rows), made as they come on screen.
Item {
    id: root

    required property RecordViewModel viewModel
    readonly property LoadStatus status: viewModel.status

    // Each showing is a new page, so this runs once per showing.
    Component.onCompleted: viewModel.startLoad()

    ListView {
        id: list
        objectName: "recordScroll"
        // Only the visible rows: the engine makes rows synchronously, so a cache of rows beyond
        // them would hold up the first frame.
        cacheBuffer: 0
        anchors.fill: parent
        clip: true
        model: root.viewModel.pageRows
        ScrollBar.vertical: CorvelScrollBar { policy: ScrollBar.AsNeeded }

        ListTopKeeper { list: list }

        header: Column {
            width: list.width
            spacing: 0

            CorvelPageHeader {
                width: parent.width
                title: "기록"

                CorvelSecondaryButtonStyle {
                    id: organiseNow
                    objectName: "organiseNowButton"
                    visible: root.viewModel.organisesHere
                    controlSize: ControlSize.Small
                    enabled: !root.viewModel.isRequestingNow
                    text: root.viewModel.isRequestingNow ? "요청 중…" : "지금 정리"
                    contentItem: Row {
                        spacing: 5
                        BusyIndicator {
                            visible: root.viewModel.isRequestingNow
                            running: visible
                            width: 12
                            height: 12
                            padding: 0
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: organiseNow.text
                            font: organiseNow.font
                            color: organiseNow.ink
                        }
                    }
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "다음 정리를 기다리지 않고 지금 바로 정리를 시작해요"
                    onClicked: root.viewModel.startRequestNow()
                }
            }

            Loader {
                width: parent.width
                active: root.status.isLoaded
                sourceComponent: dayPicker
            }
        }

        // Rows of a hanil day, of a report, or the empty day.
        delegate: Loader {
            id: pageRow
            required property var model
            readonly property string rowKind: model.rowKind
            width: list.width
            sourceComponent: rowKind === "empty" ? emptyDay
                : ["verdict", "flowHead", "flow", "columns", "journal", "dayEnd"].includes(rowKind) ? hanilRow
                : reportRow

            Component {
                id: hanilRow
                HanilDayRowView {
                    viewModel: root.viewModel
                    row: pageRow.model
                }
            }

            Component {
                id: reportRow
                // Only the page scrolls, and the report is given no to-do action, so it offers none.
                ReportRowView {
                    objectName: pageRow.rowKind === "head" ? "legacyReport" : ""
                    report: root.viewModel.report
                    row: pageRow.model
                    endSpace: 84
                }
            }
        }

        footer: Loader {
            width: list.width
            active: !root.status.isLoaded
            sourceComponent: root.status.isFailed ? failedState : loadingState
        }
    }

    FocusToast {
        controller: root.viewModel.toast
    }

    Component {
        id: loadingState
        Column {
            objectName: "recordLoading"
            padding: 28
            spacing: 16
            Repeater {
                model: [[26, 0.4], [58, 1.0], [44, 0.9], [44, 0.75]]
                SkeletonBar {
                    required property var modelData
                    width: list.width - 56
                    height: modelData[0]
                    widthRatio: modelData[1]
                }
            }
        }
    }

    Component {
        id: failedState
        ErrorStateView {
            objectName: "recordFailed"
            height: Math.max(implicitHeight, list.height - 80)
            message: root.status.message
            onRetry: root.viewModel.startLoad()
        }
    }

    Component {
        id: dayPicker
        Column {
            spacing: 0

            ListView {
                id: chips
                objectName: "dayChips"
                width: list.width
                height: contentItem.childrenRect.height
                orientation: ListView.Horizontal
                spacing: 6
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: true
                model: root.viewModel.dayChips
                header: Item { width: 20; height: 1 }
                footer: Item { width: 20; height: 1 }

                // The newest days sit at the trailing end; show them first.
                function toEnd() { contentX = originX + Math.max(0, contentWidth - width) }
                onContentWidthChanged: toEnd()
                onWidthChanged: toEnd()
                Component.onCompleted: toEnd()

                delegate: AbstractButton {
                    id: chip
                    required property string key
                    required property int dayNumber
                    required property string weekday
                    required property bool isToday
                    required property bool isSelected
                    objectName: "dayChip-" + key
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 5
                    bottomPadding: 5
                    Accessible.name: dayNumber + "일 " + weekday
                    onClicked: root.viewModel.selectDay(key)

                    readonly property color ink: isSelected ? ThemeColor.accentText : ThemeColor.secondaryText

                    contentItem: Column {
                        spacing: 2
                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: dayText.implicitWidth + (chip.isToday ? 5 : 0)
                            height: dayText.implicitHeight
                            Text {
                                id: dayText
                                textFormat: Text.PlainText
                                text: chip.dayNumber
                                font: Kit.font(13, chip.isSelected ? Font.DemiBold : Font.Normal)
                                color: chip.ink
                            }
                            Rectangle {
                                visible: chip.isToday
                                objectName: "todayDot"
                                x: dayText.implicitWidth + 1
                                y: dayText.implicitHeight / 2 - 2.5 - 4
                                width: 5
                                height: 5
                                radius: 2.5
                                color: "#22C55E"
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: chip.weekday
                            font: Kit.font(10.5)
                            color: chip.ink
                        }
                    }
                    background: Rectangle {
                        radius: 6
                        color: chip.isSelected ? ThemeColor.accentSoft : "transparent"
                        border.width: 1
                        border.color: chip.isSelected ? ThemeColor.accentBorder : "transparent"
                    }
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "pipelineNotice"
                visible: text !== ""
                width: list.width
                leftPadding: 20
                rightPadding: 20
                topPadding: 2
                text: root.viewModel.pipelineNotice
                wrapMode: Text.Wrap
                font: Kit.font(11)
                color: ThemeColor.secondaryText
            }
        }
    }

    Component {
        id: emptyDay
        EmptyStateView {
            objectName: "recordEmpty"
            height: Math.max(implicitHeight, 240)
            title: "이 날의 기록이 없어요"
            // Where nothing organises the records, the notice above has said why already.
            message: root.viewModel.organisesHere ? "컴퓨터에서 기록이 쌓이면 밤에 정리돼요" : ""
        }
    }
}
