import QtQuick
import QtQuick.Controls
import CorvelFocus

// The record page: the organise-now button, the days that can be picked, the pipeline notice
// and the chosen day's content; the model decides everything shown.
Item {
    id: root

    required property RecordViewModel viewModel
    readonly property LoadStatus status: viewModel.status

    // Each showing is a new page, so this runs once per showing.
    Component.onCompleted: viewModel.startLoad()

    ScrollView {
        id: scroll
        objectName: "recordScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        Column {
            id: stack
            width: scroll.availableWidth
            spacing: 0

            CorvelPageHeader {
                width: parent.width
                title: "기록"

                CorvelSecondaryButtonStyle {
                    id: organiseNow
                    objectName: "organiseNowButton"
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
                sourceComponent: root.status.isFailed ? failedState
                    : root.status.isLoaded ? loadedState
                    : loadingState
            }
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
                    width: stack.width - 56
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
            height: Math.max(implicitHeight, scroll.availableHeight - 80)
            message: root.status.message
            onRetry: root.viewModel.startLoad()
        }
    }

    Component {
        id: loadedState
        Column {
            spacing: 0

            Flickable {
                id: chips
                objectName: "dayChips"
                width: stack.width
                height: chipRow.height
                contentWidth: chipRow.width
                contentHeight: chipRow.height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: true

                // The newest days sit at the trailing end; show them first.
                function toEnd() { contentX = Math.max(0, contentWidth - width) }
                onContentWidthChanged: toEnd()
                onWidthChanged: toEnd()
                Component.onCompleted: toEnd()

                Row {
                    id: chipRow
                    leftPadding: 20
                    rightPadding: 20
                    spacing: 6

                    Repeater {
                        model: root.viewModel.dayChips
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
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "pipelineNotice"
                visible: text !== ""
                width: stack.width
                leftPadding: 20
                rightPadding: 20
                topPadding: 2
                text: root.viewModel.pipelineNotice
                wrapMode: Text.Wrap
                font: Kit.font(11)
                color: ThemeColor.secondaryText
            }

            Loader {
                width: stack.width
                sourceComponent: root.viewModel.content === RecordViewModel.HanilDayContent ? hanilDay
                    : root.viewModel.content === RecordViewModel.LegacyReportContent ? legacyReport
                    : emptyDay
            }
        }
    }

    Component {
        id: hanilDay
        HanilDaySection {
            model: root.viewModel
        }
    }

    Component {
        id: legacyReport
        // Recreated whenever another report is shown. Only the page scrolls: the report lays
        // itself out at full height, and it is given no to-do action, so it offers none.
        Loader {
            id: reportLoader
            readonly property ReportDetailModel report: root.viewModel.report
            height: item ? item.contentHeight + 56 : 0
            onReportChanged: reload()
            Component.onCompleted: reload()
            function reload() {
                sourceComponent = undefined
                if (report) sourceComponent = reportPage
            }
            Component {
                id: reportPage
                ReportDetailView {
                    objectName: "legacyReport"
                    model: reportLoader.report
                    ScrollBar.vertical.policy: ScrollBar.AlwaysOff
                    Component.onCompleted: contentItem.interactive = false
                }
            }
        }
    }

    Component {
        id: emptyDay
        EmptyStateView {
            objectName: "recordEmpty"
            height: Math.max(implicitHeight, 240)
            title: "이 날의 기록이 없어요"
            message: "컴퓨터에서 기록이 쌓이면 밤에 정리돼요"
        }
    }
}
