import QtQuick
import QtQuick.Layouts
import CorvelFocus

// The invitation to connect a Google Calendar on the day-plan page; the page decides when it
// shows and what its two buttons do. One row; where the column is too narrow for the title
// beside the buttons, the buttons move under the texts instead of squeezing the title.
Rectangle {
    id: banner

    signal connectRequested()
    signal dismissRequested()

    readonly property bool stacked: width - 2 * 14 - 18 - 2 * grid.columnSpacing - buttons.implicitWidth
                                    < titleMetrics.advanceWidth

    implicitHeight: grid.implicitHeight + 24
    radius: 6
    color: "#16161A"
    border.color: "#232327"
    border.width: 1

    TextMetrics {
        id: titleMetrics
        font: title.font
        text: title.text
    }

    GridLayout {
        id: grid
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        columns: 3
        columnSpacing: 12
        rowSpacing: 10

        SymbolIcon {
            Layout.row: 0
            Layout.column: 0
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            name: "calendar"
            color: "#E8B75C"
        }

        ColumnLayout {
            Layout.row: 0
            Layout.column: 1
            Layout.fillWidth: true
            spacing: 3
            Text {
                id: title
                objectName: "bannerTitle"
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

        RowLayout {
            id: buttons
            objectName: "bannerButtons"
            Layout.row: banner.stacked ? 1 : 0
            Layout.column: banner.stacked ? 1 : 2
            spacing: 12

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
}
