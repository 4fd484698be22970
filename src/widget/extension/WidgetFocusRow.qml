import QtQuick
import QtQuick.Layouts
import CorvelFocus

// One focus to-do: position, check box, title, marks and, on large sizes, the move buttons.
RowLayout {
    id: root

    required property WidgetViewModel viewModel
    required property string todoId
    required property string positionText
    required property string title
    required property bool isPending
    required property bool hasNowText
    required property string nowText
    required property string urgency
    required property bool showUp
    required property bool showDown
    required property string completeName

    readonly property bool compact: viewModel.focusCompact

    spacing: 7

    Text {
        visible: !root.compact
        Layout.preferredWidth: 10
        horizontalAlignment: Text.AlignHCenter
        text: root.positionText
        textFormat: Text.PlainText
        font: WidgetPalette.fixedFont(10.5, Font.Medium)
        color: ThemeColor.tertiaryText
        Accessible.ignored: true
    }

    WidgetCheckbox {
        id: box
        size: root.compact ? 14 : 15
        isOn: root.isPending
        Accessible.role: Accessible.Button
        Accessible.name: root.completeName
        Accessible.onPressAction: root.viewModel.complete(root.todoId)

        MouseArea {
            objectName: "completeButton"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.viewModel.complete(root.todoId)
        }
    }

    Text {
        id: titleText
        Layout.fillWidth: true
        text: root.title
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font: Kit.font(root.compact ? 12 : 12.5)
        color: root.isPending ? ThemeColor.secondaryText : ThemeColor.primaryText

        // A waiting completion strikes the title through in its own colour.
        Rectangle {
            visible: root.isPending
            x: 0
            width: Math.min(titleText.contentWidth, titleText.width)
            height: 1
            y: Math.round(titleText.height / 2)
            color: titleText.color
        }
    }

    WidgetRowDots {
        visible: root.compact
        isNow: root.hasNowText
        urgency: root.urgency
    }

    FocusRowBadges {
        visible: !root.compact
        nowText: root.hasNowText ? root.nowText : null
        urgency: root.urgency !== "" ? root.urgency : null
    }

    Row {
        visible: root.showUp || root.showDown
        spacing: 1

        Repeater {
            model: [
                { shown: root.showUp, symbol: "chevron.up", label: "위로 옮기기", up: true },
                { shown: root.showDown, symbol: "chevron.down", label: "아래로 옮기기", up: false }
            ]

            Item {
                required property var modelData
                visible: modelData.shown
                width: 18
                height: 18
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label

                SymbolIcon {
                    anchors.centerIn: parent
                    width: 9
                    height: 9
                    name: parent.modelData.symbol
                    color: ThemeColor.secondaryText
                    weight: Font.Bold
                }

                MouseArea {
                    objectName: parent.modelData.up ? "moveUpButton" : "moveDownButton"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: parent.modelData.up ? root.viewModel.moveUp(root.todoId) : root.viewModel.moveDown(root.todoId)
                }
            }
        }
    }
}
