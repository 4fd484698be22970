import QtQuick
import QtQuick.Layouts
import CorvelFocus

// The "하루 계획" page: the header with the day's summary and date, the calendar banner above
// the timeline, the to-do panel on the right and the page's toast. DayPlanPageModel decides;
// this file lays out and forwards presses. The page keeps its fixed dark palette in both
// appearances; only the kit's buttons follow the appearance.
Rectangle {
    id: view

    required property DayPlanPageModel page

    color: "#1B1B1E"

    // Shown: the loads and the minute clock run; they stop when the page leaves the screen.
    Component.onCompleted: page.setShown(visible)
    onVisibleChanged: page.setShown(visible)
    Component.onDestruction: page.setShown(false)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "dayPlanHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            spacing: 8

            Text {
                text: "하루 계획"
                font: Kit.font(15, Font.Bold)
                color: "white"
            }
            Text {
                objectName: "summaryLine"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: view.page.summaryLine
                textFormat: Text.PlainText
                font: Kit.font(12)
                color: "#8E8E93"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                textFormat: Text.PlainText
                objectName: "headerDate"
                Layout.leftMargin: 8 - parent.spacing
                text: view.page.headerDate
                font: Kit.font(12)
                color: "#636366"
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#232327"
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                spacing: 0

                DayPlanCalendarBanner {
                    objectName: "calendarBanner"
                    visible: view.page.showsBanner
                    Layout.fillWidth: true
                    Layout.leftMargin: 18
                    Layout.rightMargin: 18
                    Layout.topMargin: 16
                    onConnectRequested: view.page.connectCalendar()
                    onDismissRequested: view.page.dismissBanner()
                }

                DayPlanTimelineView {
                    objectName: "dayPlanTimelineColumn"
                    timeline: view.page.timelineModel
                    dragLayer: todoDrags
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.leftMargin: 18
                    Layout.rightMargin: 10
                }
            }

            Rectangle {
                objectName: "workAreaSeparator"
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                color: "#232327"
            }

            DayPlanTodoPanel {
                objectName: "todoPanel"
                Layout.preferredWidth: 330
                Layout.fillHeight: true
                page: view.page
                dragLayer: todoDrags
            }
        }
    }

    BoardDragLayer {
        id: todoDrags
        anchors.fill: parent
        // The panel's rows draw no background of their own: the picture lies on a card.
        proxyColor: "#2C2C31"
    }

    FocusToast {
        controller: view.page.toast
    }
}
