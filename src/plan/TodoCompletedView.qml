import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The archive of finished to-dos, grouped by Korean day under "오늘", "어제" or the date, with a
// search over titles and categories. Unticking a row sends it back to the plan; nothing else
// here changes anything.
Item {
    id: view

    required property TodoCompletedListModel model

    signal backRequested()

    ListView {
        id: list
        objectName: "completedList"
        anchors.fill: parent
        clip: true
        model: view.model
        ScrollBar.vertical: CorvelScrollBar { policy: ScrollBar.AlwaysOn }

        ListTopKeeper { list: list }

        header: RowLayout {
            width: list.width
            spacing: 8
            height: 26 + 16

            AbstractButton {
                objectName: "breadcrumb"
                Layout.leftMargin: 18
                Layout.topMargin: 8
                onClicked: view.backRequested()
                Accessible.name: "할일 › 완료"
                contentItem: Row {
                    spacing: 4
                    Text { text: "할일"; font: Kit.font(15, Font.Bold); color: ThemeColor.primaryText }
                    Text { text: "›"; font: Kit.font(15, Font.Bold); color: ThemeColor.secondaryText }
                    Text { text: "완료"; font: Kit.font(15, Font.Bold); color: ThemeColor.primaryText }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "countText"
                Layout.topMargin: 8
                text: view.model.totalCount + "개"
                font: Kit.font(12)
                color: ThemeColor.secondaryText
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
            Rectangle {
                Layout.rightMargin: 18
                Layout.topMargin: 8
                implicitWidth: 220
                implicitHeight: 26
                radius: 6
                color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.06)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 6
                    SymbolIcon {
                        name: "magnifyingglass"
                        color: ThemeColor.tertiaryText
                        Layout.preferredWidth: 12
                        Layout.preferredHeight: 12
                    }
                    CorvelTextField {
                        objectName: "searchField"
                        Layout.fillWidth: true
                        placeholderText: "끝낸 것에서 찾기"
                        font: Kit.font(12)
                        background: null
                        padding: 0
                        text: view.model.searchText
                        onTextEdited: view.model.searchText = text
                    }
                }
            }
        }

        section.property: "day"
        section.delegate: Text {
            required property string section
            width: list.width
            leftPadding: 20
            rightPadding: 20
            topPadding: 14
            bottomPadding: 4
            text: view.model.dayLabel(section)
            font: Kit.font(11, Font.Bold)
            color: ThemeColor.secondaryText
        }

        delegate: Item {
            id: rowItem
            required property string todoId
            required property string title
            required property string category
            required property string timeText
            required property bool isBusy
            objectName: "completed-" + title
            width: list.width
            implicitHeight: rowLayout.implicitHeight + 8

            RowLayout {
                id: rowLayout
                x: 20
                y: 4
                width: parent.width - 40
                spacing: 10

                AbstractButton {
                    objectName: "untick"
                    enabled: !rowItem.isBusy
                    opacity: enabled ? 1 : 0.5
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: "완료 취소"
                    onClicked: view.model.untick(rowItem.todoId)
                    CorvelCheckbox { anchors.fill: parent; isOn: true; size: 16 }
                }
                Text {
                    Layout.fillWidth: true
                    text: rowItem.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Kit.font(13)
                    color: ThemeColor.secondaryText
                }
                Rectangle {
                    visible: rowItem.category !== ""
                    implicitWidth: chip.implicitWidth + 10
                    implicitHeight: chip.implicitHeight + 2
                    radius: 3
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.12)
                    Text {
                        id: chip
                        anchors.centerIn: parent
                        text: rowItem.category
                        textFormat: Text.PlainText
                        font: Kit.font(10.5)
                        color: ThemeColor.secondaryText
                    }
                }
                TabularText {
                    text: rowItem.timeText
                    font: Kit.font(11)
                    color: ThemeColor.secondaryText
                }
            }
        }

        footer: Text {
            width: list.width
            leftPadding: 20
            rightPadding: 20
            topPadding: 16
            bottomPadding: 40
            text: "체크를 풀면 원래 있던 자리로 돌아가요."
            wrapMode: Text.Wrap
            font: Kit.font(11)
            color: ThemeColor.tertiaryText
        }
    }
}
