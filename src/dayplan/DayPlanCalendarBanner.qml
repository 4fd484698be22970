import QtQuick
import QtQuick.Layouts
import CorvelFocus

// The invitation to connect a Google Calendar on the day-plan page; the page decides when it
// shows and what its two buttons do.
Rectangle {
    id: banner

    signal connectRequested()
    signal dismissRequested()

    implicitHeight: row.implicitHeight + 24
    radius: 6
    color: "#16161A"
    border.color: "#232327"
    border.width: 1

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 12

        SymbolIcon {
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            name: "calendar"
            color: "#E8B75C"
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                Layout.fillWidth: true
                text: "캘린더를 연결하면 일정 사이 빈 시간이 보여요"
                font: Kit.font(13)
                color: "white"
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: "연결하지 않아도 할일은 놓을 수 있어요."
                font: Kit.font(11)
                color: "#8E8E93"
                wrapMode: Text.Wrap
            }
        }

        CorvelPrimaryButtonStyle {
            objectName: "connectCalendarButton"
            text: "구글 캘린더 연결"
            onClicked: banner.connectRequested()
        }
        CorvelSecondaryButtonStyle {
            objectName: "laterButton"
            // The banner stays dark in both appearances.
            ink: "white"
            text: "나중에"
            onClicked: banner.dismissRequested()
        }
    }
}
