import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// A day field that opens one month to pick from. It works in calendar numbers only (month 1–12):
// the chosen day and today come in from C++ already in Korean time, and a pick goes out as
// numbers, so the machine's own zone never shifts a day. The grid's cells are read through
// model.year/month/day, never through its Date values, which are local-zone midnights.
Item {
    id: picker

    property int year: 1970
    property int month: 1
    property int day: 1
    property int todayYear: year
    property int todayMonth: month
    property int todayDay: day
    readonly property alias isOpen: popup.visible

    signal picked(int year, int month, int day)

    component MonthStep: AbstractButton {
        implicitWidth: 26
        implicitHeight: 26
        background: Rectangle {
            radius: 6
            color: parent.down || parent.hovered ? ThemeColor.accentSoft : "transparent"
        }
    }

    // The month on show while the popup is open (month 1–12).
    property int shownYear: year
    property int shownMonth: month

    implicitWidth: field.implicitWidth
    implicitHeight: field.implicitHeight

    function open() {
        shownYear = year
        shownMonth = month
        popup.open()
    }
    function showMonth(offset) {
        const index = shownYear * 12 + (shownMonth - 1) + offset
        shownYear = Math.floor(index / 12)
        shownMonth = index % 12 + 1
    }
    function pick(y, m, d) {
        popup.close()
        picker.picked(y, m, d)
    }

    Button {
        id: field
        objectName: "dayPickerField"
        anchors.fill: parent
        text: Kit.dayText(picker.year, picker.month, picker.day)
        font: Kit.font(13)
        leftPadding: 10
        rightPadding: 10
        Accessible.name: text
        onClicked: picker.open()
        contentItem: RowLayout {
            spacing: 6
            SymbolIcon {
                name: "calendar"
                color: ThemeColor.secondaryText
                Layout.preferredWidth: 13
                Layout.preferredHeight: 13
            }
            Label {
                textFormat: Text.PlainText
                text: field.text
                font: field.font
                color: ThemeColor.primaryText
            }
        }
        background: Rectangle {
            implicitHeight: 28
            radius: 6
            color: field.down ? ThemeColor.accentSoft : "transparent"
            border.width: 1
            border.color: field.activeFocus ? ThemeColor.accent : ThemeColor.controlBorder
        }
    }

    Popup {
        id: popup
        objectName: "dayPickerPopup"
        y: field.height + 4
        padding: 10
        modal: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        background: Rectangle {
            radius: 8
            color: ThemeColor.windowBackground
            border.width: 1
            border.color: ThemeColor.controlBorder
        }

        contentItem: ColumnLayout {
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                MonthStep {
                    objectName: "previousMonth"
                    Accessible.name: "이전 달"
                    onClicked: picker.showMonth(-1)
                    contentItem: SymbolIcon { name: "chevron.left"; color: ThemeColor.primaryText; implicitWidth: 14; implicitHeight: 14 }
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "monthTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: picker.shownYear + "년 " + picker.shownMonth + "월"
                    font: Kit.font(13, Font.DemiBold)
                    color: ThemeColor.primaryText
                }
                MonthStep {
                    objectName: "nextMonth"
                    Accessible.name: "다음 달"
                    onClicked: picker.showMonth(1)
                    contentItem: SymbolIcon { name: "chevron.right"; color: ThemeColor.primaryText; implicitWidth: 14; implicitHeight: 14 }
                }
            }

            DayOfWeekRow {
                Layout.fillWidth: true
                locale: grid.locale
                delegate: Label {
                    required property string shortName
                    text: shortName
                    horizontalAlignment: Text.AlignHCenter
                    font: Kit.font(11)
                    color: ThemeColor.secondaryText
                }
            }

            MonthGrid {
                id: grid
                objectName: "dayPickerGrid"
                Layout.fillWidth: true
                locale: Qt.locale("ko_KR")
                year: picker.shownYear
                month: picker.shownMonth - 1
                spacing: 2

                delegate: AbstractButton {
                    id: cell
                    required property var model
                    readonly property bool inMonth: model.month === grid.month
                    readonly property bool isChosen: model.year === picker.year && model.month + 1 === picker.month
                                                     && model.day === picker.day
                    readonly property bool isToday: model.year === picker.todayYear
                                                    && model.month + 1 === picker.todayMonth
                                                    && model.day === picker.todayDay
                    objectName: "day-" + model.year + "-" + (model.month + 1) + "-" + model.day
                    implicitWidth: 30
                    implicitHeight: 26
                    Accessible.name: (model.month + 1) + "월 " + model.day + "일"
                    onClicked: picker.pick(model.year, model.month + 1, model.day)
                    contentItem: Label {
                        textFormat: Text.PlainText
                        text: cell.model.day
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: Kit.font(12, cell.isToday ? Font.Bold : Font.Normal)
                        color: cell.isChosen ? ThemeColor.onAccent
                             : cell.isToday ? ThemeColor.accentText
                             : cell.inMonth ? ThemeColor.primaryText : ThemeColor.tertiaryText
                    }
                    background: Rectangle {
                        radius: 6
                        color: cell.isChosen ? ThemeColor.accent
                             : cell.hovered ? ThemeColor.accentSoft : "transparent"
                    }
                }
            }
        }
    }
}
