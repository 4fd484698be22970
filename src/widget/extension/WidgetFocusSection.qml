import QtQuick
import QtQuick.Layouts
import CorvelFocus

// The focus list: the flame header with count, sample tag and add link, then a message or the
// rows with their overflow line and the notice.
ColumnLayout {
    id: root

    required property WidgetViewModel model
    readonly property bool compact: model.focusCompact
    readonly property real headerSize: compact ? 11 : 12

    spacing: compact ? 7 : 9

    Item {
        Layout.fillWidth: true
        implicitHeight: Math.max(header.implicitHeight, root.model.focusShowAddLink ? 22 : 0)

        RowLayout {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            SymbolIcon {
                Layout.preferredWidth: root.headerSize
                Layout.preferredHeight: root.headerSize
                name: "flame.fill"
                color: WidgetPalette.flame
            }

            Text {
                text: "지금 집중"
                textFormat: Text.PlainText
                font: Kit.font(root.headerSize, Font.DemiBold)
                color: WidgetPalette.accent
            }

            TabularText {
                visible: root.model.focusCountText !== ""
                text: root.model.focusCountText
                font: Kit.font(root.headerSize, Font.DemiBold)
                color: ThemeColor.secondaryText
            }

            Item { Layout.fillWidth: true }

            WidgetSampleTag {
                visible: root.model.focusShowSampleTag
            }

            Item {
                visible: root.model.focusShowAddLink
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                Accessible.role: Accessible.Link
                Accessible.name: "집중할 일 적기"

                SymbolIcon {
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    name: "plus"
                    color: WidgetPalette.flame
                    weight: Font.DemiBold
                }

                MouseArea {
                    objectName: "addLink"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.model.openLink("corvelfocus://add")
                }
            }
        }

        MouseArea {
            objectName: "headerLink"
            visible: root.model.focusHeaderIsPlanLink
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.model.openLink("corvelfocus://plan")
        }
    }

    WidgetMessage {
        visible: root.model.hasFocusMessage
        Layout.fillWidth: true
        title: root.model.focusMessageTitle
        detail: root.model.focusMessageDetail
    }

    Column {
        visible: !root.model.hasFocusMessage
        Layout.fillWidth: true
        Layout.fillHeight: false
        spacing: root.compact ? 6 : 8

        Repeater {
            model: root.model.focusRows

            WidgetFocusRow {
                viewModel: root.model
                width: parent.width
            }
        }
    }

    Text {
        visible: !root.model.hasFocusMessage && root.model.focusOverflowText !== ""
        text: root.model.focusOverflowText
        textFormat: Text.PlainText
        font: Kit.font(11)
        color: ThemeColor.secondaryText
    }

    Text {
        visible: root.model.focusNotice !== ""
        Layout.fillWidth: true
        text: root.model.focusNotice
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font: Kit.font(10)
        color: ThemeColor.systemRed
    }
}
