import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The calendar tab's section: the Google connection's state, its connect button and, once
// connected, the calendars in use. It keeps nothing of its own but the "saved" mark.
ColumnLayout {
    id: root

    required property GoogleCalendarSectionModel model
    readonly property GoogleCalendarService service: root.model.service
    readonly property string status: root.service.statusName
    property bool showsSaved: false
    // Off where the host already titles the section (the settings tab's header).
    property bool showsTitle: true

    spacing: 12
    Component.onCompleted: root.model.appear()

    // Each save that lands shows the mark for 1.8 s after the latest one.
    Connections {
        target: root.service
        function onSavedPulseChanged() {
            root.showsSaved = true
            savedTimer.restart()
        }
    }
    Timer {
        id: savedTimer
        interval: 1800
        onTriggered: root.showsSaved = false
    }

    Label {
        visible: root.showsTitle
        text: "캘린더"
        font: Kit.font(13, Font.DemiBold)
        color: ThemeColor.primaryText
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3

            RowLayout {
                spacing: 6
                SymbolIcon {
                    visible: root.status === "connected"
                    Layout.preferredWidth: 13
                    Layout.preferredHeight: 13
                    name: "checkmark.circle.fill"
                    color: ThemeColor.systemGreen
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "calendar-title"
                    text: root.status === "connected" ? "구글 캘린더 · 연결됨" : "구글 캘린더"
                    font: Kit.font(13, Font.Medium)
                    color: ThemeColor.primaryText
                }
            }
            Label {
                objectName: "calendar-detail"
                Layout.fillWidth: true
                text: root.model.statusDetail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Kit.font(11)
                color: ThemeColor.secondaryText
            }
            Label {
                objectName: "calendar-notice"
                visible: root.service.hasNotice
                Layout.fillWidth: true
                text: root.service.notice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Kit.font(11)
                color: ThemeColor.secondaryText
            }
        }

        BusyIndicator {
            objectName: "calendar-spinner"
            visible: root.status === "unknown" || root.status === "connecting"
            running: visible
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
        }
        CorvelPrimaryButtonStyle {
            objectName: "calendar-connect"
            visible: root.status === "disconnected"
            Layout.alignment: Qt.AlignTop
            text: "연결하기"
            onClicked: root.service.startConnect()
        }
    }

    SkeletonBar {
        objectName: "calendar-skeleton"
        visible: root.model.area === "skeleton"
        Layout.fillWidth: true
        Layout.preferredHeight: 20
        widthRatio: 0.55
    }

    AbstractButton {
        objectName: "calendar-reload"
        visible: root.model.area === "reload"
        onClicked: root.service.startLoadCalendars()
        contentItem: ButtonLabel {
            text: "캘린더 목록 다시 불러오기"
            systemImage: "arrow.clockwise"
            font: Kit.font(11)
            color: ThemeColor.accentText
        }
    }

    ColumnLayout {
        visible: root.model.area === "list"
        Layout.fillWidth: true
        spacing: 6

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: listBox.implicitHeight + 20
            radius: 6
            color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.04)
            border.width: 1
            border.color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.08)

            ColumnLayout {
                id: listBox
                anchors.fill: parent
                anchors.margins: 10
                spacing: 2

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Label {
                        text: "사용할 캘린더"
                        font: Kit.font(12, Font.DemiBold)
                        color: ThemeColor.secondaryText
                    }
                    Item { Layout.fillWidth: true }
                    ButtonLabel {
                        objectName: "calendar-saved"
                        visible: opacity > 0
                        opacity: root.showsSaved ? 1 : 0
                        text: "반영됐어요"
                        systemImage: "checkmark.circle.fill"
                        font: Kit.font(11)
                        color: ThemeColor.systemGreen
                        Behavior on opacity { NumberAnimation { duration: root.showsSaved ? 100 : 300 } }
                    }
                    AbstractButton {
                        objectName: "calendar-bulk"
                        visible: root.model.bulkTitle !== ""
                        onClicked: root.model.triggerBulk()
                        contentItem: Label {
                            textFormat: Text.PlainText
                            text: root.model.bulkTitle
                            font: Kit.font(12, Font.Medium)
                            color: ThemeColor.accentText
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    implicitHeight: 1
                    color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.1)
                }
                Column {
                    Layout.fillWidth: true
                    visible: calendarRows.count > 0
                    spacing: 2
                    Repeater {
                        id: calendarRows
                        model: root.service.calendars
                        delegate: CalendarChoiceRow {
                            required property string calendarId
                            objectName: "calendar-row-" + calendarId
                            width: parent.width
                            onClicked: root.service.startToggle(calendarId)
                        }
                    }
                }
            }
        }
        Label {
            Layout.fillWidth: true
            text: "켜 둔 캘린더만 오늘 화면·브리핑·시간 분류에 쓰여요. 폰에도 똑같이 적용돼요."
            wrapMode: Text.Wrap
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
    }
}
