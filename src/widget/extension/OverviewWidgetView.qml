import QtQuick
import QtQuick.Layouts
import CorvelFocus

// Today's summary above (large) or beside (extra large) the focus list. The summary opens
// today's page, the rest of the widget the plan.
Rectangle {
    id: root

    required property WidgetViewModel model
    readonly property bool extraLarge: model.family === 3
    readonly property Item summary: extraLarge ? wideSummary : tallSummary

    implicitWidth: model.widgetWidth
    implicitHeight: model.widgetHeight
    color: ThemeColor.windowBackground
    clip: true

    MouseArea {
        objectName: "widgetLink"
        anchors.fill: parent
        onClicked: root.model.openLink("corvelfocus://plan")
    }

    // Large: the summary on top, a divider, the focus list.
    ColumnLayout {
        visible: !root.extraLarge
        anchors.fill: parent
        anchors.margins: root.model.contentInset
        spacing: 12

        ColumnLayout {
            id: tallSummary
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.minimumHeight: implicitHeight
            spacing: 10

            // Two halves side by side; plain geometry, since a row layout here kept stale
            // heights when its parts changed between entries.
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.preferredHeight: Math.max(tallHeadline.implicitHeight, tallProjects.implicitHeight)

                WidgetTodayHeadline {
                    id: tallHeadline
                    width: (parent.width - 16) / 2
                    height: implicitHeight
                    model: root.model
                    size: 26
                }

                WidgetProjectColumn {
                    id: tallProjects
                    x: parent.width - width
                    width: (parent.width - 16) / 2
                    height: implicitHeight
                    model: root.model
                }
            }

            WidgetNowRow {
                Layout.fillHeight: false
                Layout.fillWidth: true
                model: root.model
                lines: 1
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: ThemeColor.controlBorder
        }

        // Takes what the summary leaves; a long list is cut at the widget's edge.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            clip: true

            WidgetFocusSection {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                model: root.model
            }
        }
    }

    // Extra large: the summary beside the focus list.
    RowLayout {
        visible: root.extraLarge
        anchors.fill: parent
        anchors.margins: root.model.contentInset
        spacing: 20

        ColumnLayout {
            id: wideSummary
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.minimumHeight: implicitHeight
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: 14

            WidgetTodayHeadline {
                Layout.fillHeight: false
                Layout.fillWidth: true
                model: root.model
                size: 30
            }

            WidgetNowRow {
                Layout.fillHeight: false
                Layout.fillWidth: true
                model: root.model
                lines: 2
            }

            WidgetProjectColumn {
                Layout.fillHeight: false
                Layout.fillWidth: true
                model: root.model
            }
        }

        Rectangle {
            Layout.fillHeight: true
            implicitWidth: 1
            color: ThemeColor.controlBorder
        }

        // Takes what the summary leaves; a long list is cut at the widget's edge.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            clip: true

            WidgetFocusSection {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                model: root.model
            }
        }
    }

    // The summary opens today's page; it holds no buttons of its own.
    MouseArea {
        objectName: "todayLink"
        x: root.summary.mapToItem(root, 0, 0).x
        y: root.summary.mapToItem(root, 0, 0).y
        width: root.summary.width
        height: root.summary.height
        onClicked: root.model.openLink("corvelfocus://today")
    }
}
