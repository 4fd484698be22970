import QtQuick
import QtQuick.Layouts
import CorvelFocus

// Today's projects: a bar of their shares of the day, then a row each; or a hint when none.
ColumnLayout {
    id: root

    required property WidgetViewModel model

    spacing: 7

    Text {
        visible: !root.model.hasProjects
        Layout.fillWidth: true
        text: "조금만 쓰면 여기에 오늘 시간이 어디로 갔는지 보여요"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Kit.font(11)
        color: ThemeColor.secondaryText
    }

    Rectangle {
        id: bar
        visible: root.model.hasProjects
        Layout.fillWidth: true
        implicitHeight: 6
        radius: 3
        color: "transparent"
        clip: true

        Row {
            id: segments
            spacing: 2
            height: parent.height

            Repeater {
                model: root.model.projects

                Rectangle {
                    required property real share
                    required property color projectColor
                    height: segments.height
                    width: Math.max(bar.width * share, 3)
                    color: projectColor
                }
            }

            Rectangle {
                visible: root.model.projectRemainder
                height: segments.height
                // As wide as the bar: the clip cuts what runs past its end.
                width: bar.width
                color: Qt.rgba(ThemeColor.secondaryText.r, ThemeColor.secondaryText.g, ThemeColor.secondaryText.b, 0.2)
            }
        }
    }

    Column {
        Layout.fillWidth: true
        visible: projectRows.count > 0
        spacing: 7
        Repeater {
            id: projectRows
            model: root.model.projects

            RowLayout {
                required property string name
                required property string minutesText
                required property color projectColor
                width: parent.width
                spacing: 6

                Rectangle {
                    Layout.preferredWidth: 7
                    Layout.preferredHeight: 7
                    radius: 3.5
                    color: parent.projectColor
                }

                Text {
                    Layout.fillWidth: true
                    text: parent.name
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font: Kit.font(12)
                    color: ThemeColor.primaryText
                }

                TabularText {
                    Layout.leftMargin: 4
                    text: parent.minutesText
                    font: Kit.font(12)
                    color: ThemeColor.secondaryText
                }
            }
        }
    }
}
