import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The route list in four header-less groups, with the AI card at its foot.
Rectangle {
    id: root

    required property DashboardWindowModel navigation
    required property AISidebarModel aiSidebar
    // The widget-mode button at the foot; none hides it.
    property CorvelCommands commands: null

    color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.035)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            topMargin: 12
            model: root.navigation
            currentIndex: root.navigation.currentIndex
            interactive: false
            keyNavigationEnabled: true
            activeFocusOnTab: true
            section.property: "section"
            section.delegate: Item {
                width: ListView.view.width
                height: section === "0" ? 0 : 14
            }

            delegate: ItemDelegate {
                id: row

                required property int index
                required property string route
                required property string title
                required property string symbol
                required property int badge

                objectName: "sidebar-" + route
                width: ListView.view.width
                height: 32
                leftPadding: 18
                rightPadding: 14
                highlighted: ListView.isCurrentItem
                Accessible.name: title

                background: Rectangle {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    radius: 6
                    color: row.highlighted ? ThemeColor.accentSoft
                         : row.hovered ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.06)
                         : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 9
                    SymbolIcon {
                        implicitWidth: 16
                        implicitHeight: 16
                        name: row.symbol
                        color: row.highlighted ? ThemeColor.accentText : ThemeColor.secondaryText
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: row.title
                        font: Kit.font(13.5, row.highlighted ? Font.DemiBold : Font.Normal)
                        color: row.highlighted ? ThemeColor.accentText : ThemeColor.primaryText
                        elide: Text.ElideRight
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: row.badge > 0
                        text: row.badge
                        font: Kit.font(11.5, Font.Medium)
                        color: ThemeColor.secondaryText
                    }
                }
                onClicked: root.navigation.select(route)
            }
        }

        ItemDelegate {
            objectName: "sidebar-widgetMode"
            visible: root.commands !== null
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            leftPadding: 18
            rightPadding: 14
            Accessible.name: "위젯 모드로 전환"
            ToolTip.text: "위젯 모드로 전환 (Ctrl+Alt+M)"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            background: Rectangle {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                radius: 6
                color: parent.hovered ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.06)
                                      : "transparent"
            }
            contentItem: RowLayout {
                spacing: 9
                SymbolIcon {
                    implicitWidth: 16
                    implicitHeight: 16
                    name: "macwindow.on.rectangle"
                    color: ThemeColor.secondaryText
                }
                Text {
                    Layout.fillWidth: true
                    text: "위젯 모드"
                    font: Kit.font(13)
                    color: ThemeColor.secondaryText
                    elide: Text.ElideRight
                }
            }
            onClicked: root.commands.toggleWidgetMode()
        }

        AISidebarControl {
            Layout.fillWidth: true
            model: root.aiSidebar
        }
    }
}
