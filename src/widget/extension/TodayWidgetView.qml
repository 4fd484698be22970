import QtQuick
import QtQuick.Layouts
import CorvelFocus

// Today's time with the current activity at the bottom; on medium size the projects beside it.
// A click anywhere opens today's page.
Rectangle {
    id: root

    required property WidgetViewModel model
    readonly property bool small: model.family === 0

    implicitWidth: model.widgetWidth
    implicitHeight: model.widgetHeight
    color: ThemeColor.windowBackground
    clip: true

    RowLayout {
        anchors.fill: parent
        anchors.margins: root.model.contentInset
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            spacing: 0

            WidgetTodayHeadline {
                Layout.fillHeight: false
                Layout.fillWidth: true
                model: root.model
                size: root.small ? 24 : 26
            }

            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: 6
            }

            WidgetNowRow {
                Layout.fillHeight: false
                Layout.fillWidth: true
                model: root.model
                lines: 2
            }
        }

        WidgetProjectColumn {
            Layout.fillHeight: false
            visible: !root.small
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            model: root.model
        }
    }

    MouseArea {
        objectName: "widgetLink"
        anchors.fill: parent
        onClicked: root.model.openLink("corvelfocus://today")
    }
}
