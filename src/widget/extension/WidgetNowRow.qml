import QtQuick
import QtQuick.Layouts
import CorvelFocus

// The current activity with its colour bar, or the stale line ("오후 3:05 기준"), or nothing.
Item {
    id: root

    required property WidgetViewModel model
    property int lines: 2

    readonly property bool live: model.nowKind === WidgetViewModel.NowLive
    readonly property bool stale: model.nowKind === WidgetViewModel.NowStale

    visible: model.showNowRow
    implicitHeight: visible ? (live ? liveRow.implicitHeight : staleText.implicitHeight) : 0

    RowLayout {
        id: liveRow
        visible: root.live
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 7

        Rectangle {
            Layout.preferredWidth: 3
            Layout.fillHeight: true
            radius: 1.5
            color: root.model.nowColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            Text {
                Layout.fillWidth: true
                text: root.model.nowHeadline
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: root.lines
                elide: Text.ElideRight
                font: Kit.font(12, Font.Medium)
                color: ThemeColor.primaryText
            }

            Text {
                Layout.fillWidth: true
                text: root.model.nowDetail
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Kit.font(10)
                color: ThemeColor.secondaryText
            }
        }
    }

    Text {
        id: staleText
        visible: root.stale
        text: root.model.nowStaleText
        textFormat: Text.PlainText
        font: Kit.font(10)
        color: ThemeColor.secondaryText
    }
}
