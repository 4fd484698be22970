import QtQuick
import QtQuick.Layouts
import CorvelFocus

// "오늘" with today's focused time, or a state line when nothing is recorded yet.
ColumnLayout {
    id: root

    required property WidgetViewModel model
    property real size: 24

    spacing: 2

    RowLayout {
        Layout.fillWidth: true
        Layout.fillHeight: false
        spacing: 4

        Text {
            text: "오늘"
            textFormat: Text.PlainText
            font: Kit.font(11, Font.DemiBold)
            color: ThemeColor.secondaryText
        }

        Item { Layout.fillWidth: true }

        WidgetSampleTag {
            visible: root.model.headlineShowSampleTag
        }
    }

    Text {
        visible: root.model.headlineStateText !== ""
        Layout.fillWidth: true
        text: root.model.headlineStateText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Kit.font(15, Font.DemiBold)
        color: ThemeColor.primaryText
    }

    // Shrinks to 60 % of its size before it is cut off.
    Item {
        id: totalBox
        visible: root.model.headlineStateText === ""
        Layout.fillWidth: true
        implicitHeight: total.implicitHeight

        TabularText {
            id: total
            transformOrigin: Item.TopLeft
            scale: totalBox.width > 0 ? Math.max(0.6, Math.min(1, totalBox.width / Math.max(1, implicitWidth))) : 1
            text: root.model.totalText
            font: Kit.font(root.size, Font.Bold)
            color: ThemeColor.primaryText
        }
        clip: true
    }

    Text {
        visible: root.model.headlineStateText === ""
        text: root.model.captionText
        textFormat: Text.PlainText
        font: Kit.font(11)
        color: ThemeColor.secondaryText
    }
}
