import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The daily hanil run: on or off, and its hour. The scheduler stores both at once.
ColumnLayout {
    id: root

    required property HanilScheduler scheduler

    spacing: 12

    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        implicitHeight: 1
        color: ThemeColor.controlBorder
    }

    Label {
        text: "예약 정리"
        font: Kit.font(13, Font.Bold)
        color: ThemeColor.primaryText
    }

    RowLayout {
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: "매일 정해진 시각에 자동으로 정리를 시작해요."
            font: Kit.font(11.5)
            color: ThemeColor.secondaryText
            wrapMode: Text.Wrap
        }
        SettingsSwitch {
            objectName: "schedule-switch"
            Layout.alignment: Qt.AlignVCenter
            on: root.scheduler.enabled
            Accessible.name: "예약 정리"
            onToggledTo: (value) => root.scheduler.enabled = value
        }
    }

    RowLayout {
        objectName: "schedule-hour-row"
        Layout.fillWidth: true
        visible: root.scheduler.enabled
        Label {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: "정리 시각"
            font: Kit.font(11.5)
            color: ThemeColor.secondaryText
        }
        PlainComboBox {
            id: hourPicker
            objectName: "schedule-hour"
            Layout.preferredWidth: 80
            implicitHeight: 28
            Accessible.name: "시각"
            font: Kit.font(12)
            model: 24
            displayText: currentIndex + "시"
            delegate: PickerRow {
                required property int index
                width: ListView.view ? ListView.view.width : implicitWidth
                text: index + "시"
                font: hourPicker.font
                chosen: hourPicker.currentIndex === index
                highlighted: hourPicker.highlightedIndex === index
            }
            currentIndex: root.scheduler.hour
            onActivated: (index) => root.scheduler.hour = index
        }
    }
}
