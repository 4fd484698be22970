import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import CorvelFocus

// The widget gallery: each kind with its name and description, then its sizes side by side,
// each a preview with its size's name and "추가". While more lies below the fold, the lower
// edge fades and the scroll bar stays shown.
Rectangle {
    id: root

    required property WidgetHost host
    readonly property real previewScale: 0.75

    implicitWidth: 860
    implicitHeight: 640
    color: ThemeColor.windowBackground

    Flickable {
        id: list
        objectName: "galleryList"
        anchors.fill: parent
        anchors.topMargin: 24
        anchors.leftMargin: 28
        anchors.rightMargin: 12
        clip: true
        contentWidth: width
        contentHeight: kinds.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: CorvelScrollBar {
            policy: list.contentHeight > list.height ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
        }

        Column {
            id: kinds
            width: list.width - 16
            spacing: 28

            // One section per kind: the model's first row of each kind heads it.
            Repeater {
                model: root.host.gallery
                delegate: Loader {
                    id: section
                    required property int kind
                    required property string kindName
                    required property string kindDescription
                    required property bool firstOfKind
                    width: kinds.width
                    visible: firstOfKind
                    active: firstOfKind
                    sourceComponent: ColumnLayout {
                        width: kinds.width
                        spacing: 12

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Text {
                                text: section.kindName
                                textFormat: Text.PlainText
                                font: Kit.font(17, Font.Bold)
                                color: ThemeColor.primaryText
                            }
                            Text {
                                Layout.fillWidth: true
                                text: section.kindDescription
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Kit.font(12)
                                color: ThemeColor.secondaryText
                            }
                        }

                        Flow {
                            Layout.fillWidth: true
                            spacing: 16

                            Repeater {
                                model: root.host.gallery
                                delegate: Loader {
                                    id: size
                                    required property int index
                                    required property int kind
                                    required property int family
                                    required property string familyLabel
                                    required property var preview
                                    visible: kind === section.kind
                                    active: visible
                                    // A size of the kind: its preview on a card, its name and
                                    // the add button under it.
                                    sourceComponent: ColumnLayout {
                                        id: card
                                        spacing: 8

                                        Rectangle {
                                            Layout.preferredWidth: size.preview.widgetWidth * root.previewScale + 24
                                            Layout.preferredHeight: size.preview.widgetHeight * root.previewScale + 24
                                            radius: 12
                                            color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.04)
                                            border.width: 1
                                            border.color: ThemeColor.controlBorder

                                            Loader {
                                                x: 12
                                                y: 12
                                                width: size.preview.widgetWidth
                                                height: size.preview.widgetHeight
                                                scale: root.previewScale
                                                transformOrigin: Item.TopLeft
                                                // Previews show, they do not take presses.
                                                enabled: false
                                                sourceComponent: size.kind === 0 ? focusPreview : size.kind === 1 ? todayPreview : overviewPreview
                                                Component {
                                                    id: focusPreview
                                                    FocusWidgetView { model: size.preview }
                                                }
                                                Component {
                                                    id: todayPreview
                                                    TodayWidgetView { model: size.preview }
                                                }
                                                Component {
                                                    id: overviewPreview
                                                    OverviewWidgetView { model: size.preview }
                                                }
                                            }
                                        }

                                        RowLayout {
                                            Layout.fillWidth: true
                                            spacing: 8
                                            Text {
                                                Layout.fillWidth: true
                                                text: size.familyLabel
                                                textFormat: Text.PlainText
                                                font: Kit.font(13, Font.DemiBold)
                                                color: ThemeColor.primaryText
                                                elide: Text.ElideRight
                                            }
                                            CorvelPrimaryButtonStyle {
                                                objectName: "add-" + size.index
                                                controlSize: ControlSize.Small
                                                text: "추가"
                                                onClicked: root.host.addWidget(size.kind, size.family)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The fold: the list fades into the window while more follows below.
    Rectangle {
        objectName: "galleryFold"
        visible: !list.atYEnd && list.contentHeight > list.height
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 40
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(ThemeColor.windowBackground.r, ThemeColor.windowBackground.g,
                                                         ThemeColor.windowBackground.b, 0) }
            GradientStop { position: 1; color: ThemeColor.windowBackground }
        }
    }
}
