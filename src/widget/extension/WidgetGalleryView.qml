import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import CorvelFocus

// The widget gallery: each kind with its name and description, then each of its sizes as a
// preview with "추가".
Rectangle {
    id: root

    required property WidgetHost host

    implicitWidth: 860
    implicitHeight: 640
    color: ThemeColor.windowBackground

    ListView {
        id: list
        objectName: "galleryList"
        anchors.fill: parent
        anchors.margins: 24
        clip: true
        spacing: 12
        model: root.host.gallery
        orientation: ListView.Vertical
        delegate: ColumnLayout {
            id: row
            required property int kind
            required property int family
            required property string kindName
            required property string kindDescription
            required property string familyLabel
            required property var preview
            required property bool firstOfKind
            required property int index

            width: list.width
            spacing: 10

            ColumnLayout {
                visible: row.firstOfKind
                Layout.fillWidth: true
                Layout.topMargin: row.index > 0 ? 16 : 0
                spacing: 4
                Text {
                    text: row.kindName
                    textFormat: Text.PlainText
                    font.pixelSize: 17
                    font.weight: Font.Bold
                    color: ThemeColor.primaryText
                }
                Text {
                    Layout.fillWidth: true
                    text: row.kindDescription
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: ThemeColor.secondaryText
                }
            }

            RowLayout {
                spacing: 16

                Item {
                    Layout.preferredWidth: preview.widgetWidth * 0.6
                    Layout.preferredHeight: preview.widgetHeight * 0.6
                    Loader {
                        width: row.preview.widgetWidth
                        height: row.preview.widgetHeight
                        scale: 0.6
                        transformOrigin: Item.TopLeft
                        // Previews show, they do not take presses.
                        enabled: false
                        sourceComponent: row.kind === 0 ? focusPreview : row.kind === 1 ? todayPreview : overviewPreview
                        Component {
                            id: focusPreview
                            FocusWidgetView { model: row.preview }
                        }
                        Component {
                            id: todayPreview
                            TodayWidgetView { model: row.preview }
                        }
                        Component {
                            id: overviewPreview
                            OverviewWidgetView { model: row.preview }
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: "transparent"
                        border.color: ThemeColor.controlBorder
                        border.width: 1
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Text {
                        text: row.familyLabel
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: ThemeColor.primaryText
                    }
                    CorvelPrimaryButtonStyle {
                        objectName: "add-" + row.index
                        text: "추가"
                        onClicked: root.host.addWidget(row.kind, row.family)
                    }
                }
            }
        }
    }
}
