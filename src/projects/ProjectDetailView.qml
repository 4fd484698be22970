import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The selected project's panel beside the board: header with its menu, the property rows and
// the three tabs. Everything shown comes from the detail model.
CorvelScrollView {
    id: panel

    required property ProjectDetailModel detail
    // The close button; the page clears the selection.
    signal closeRequested()
    // The menu's "수정" and "삭제", carried out by the projects page.
    signal editRequested()
    signal deleteRequested()

    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn

    background: Rectangle {
        color: ThemeColor.windowBackground
        Rectangle {
            anchors.fill: parent
            color: ThemeColor.primaryText
            opacity: ThemeColor.isDark ? 0.04 : 0.025
        }
    }

    component Separator: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: ThemeColor.controlBorder
    }

    component PropertyRow: RowLayout {
        property string label
        property string value
        Layout.fillWidth: true
        Layout.preferredHeight: 34
        spacing: 8
        Label {
            textFormat: Text.PlainText
            Layout.preferredWidth: 64
            text: parent.label
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
        Label {
            Layout.fillWidth: true
            text: parent.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Kit.font(13)
            color: ThemeColor.primaryText
        }
    }

    ColumnLayout {
        width: panel.availableWidth
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 0
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 14
                spacing: 12
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 6
                    implicitWidth: 10
                    implicitHeight: 10
                    radius: 2
                    color: panel.detail.color
                }
                Label {
                    objectName: "detailName"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    text: panel.detail.name
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Kit.font(17, Font.Bold)
                    color: ThemeColor.primaryText
                }
                AbstractButton {
                    id: menuButton
                    objectName: "detailMenuButton"
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 24
                    implicitHeight: 24
                    Accessible.name: "프로젝트 메뉴"
                    onClicked: actions.open()
                    contentItem: Item {
                        SymbolIcon {
                            anchors.centerIn: parent
                            width: 14
                            height: 14
                            name: "ellipsis"
                            color: ThemeColor.secondaryText
                        }
                    }
                    background: Rectangle {
                        radius: 4
                        color: ThemeColor.primaryText
                        opacity: menuButton.hovered ? 0.06 : 0
                    }
                    CorvelMenu {
                        id: actions
                        objectName: "detailMenu"
                        y: menuButton.height
                        CorvelMenuItem {
                            objectName: "editItem"
                            text: "수정"
                            onTriggered: panel.editRequested()
                        }
                        CorvelMenuSeparator {}
                        CorvelMenuItem {
                            objectName: "finishItem"
                            text: "끝내기"
                            onTriggered: panel.detail.finish()
                        }
                        CorvelMenuItem {
                            objectName: "deleteItem"
                            text: "삭제"
                            destructive: true
                            onTriggered: panel.deleteRequested()
                        }
                    }
                }
                AbstractButton {
                    id: closeButton
                    objectName: "detailCloseButton"
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 24
                    implicitHeight: 24
                    Accessible.name: "닫기"
                    ToolTip.text: "닫기 (Esc)"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    onClicked: panel.closeRequested()
                    contentItem: Item {
                        SymbolIcon {
                            anchors.centerIn: parent
                            width: 12
                            height: 12
                            name: "xmark"
                            color: ThemeColor.secondaryText
                        }
                    }
                    background: Rectangle {
                        radius: 4
                        color: ThemeColor.primaryText
                        opacity: closeButton.hovered ? 0.06 : 0
                    }
                }
            }

            Separator {}
            PropertyRow { objectName: "rowColumn"; label: "칸"; value: panel.detail.priorityText }
            Separator {}
            PropertyRow { objectName: "rowDeadline"; label: "기한"; value: panel.detail.deadlineText }
            Separator {}
            PropertyRow { objectName: "rowGoal"; label: "목표"; value: panel.detail.goalText }
            Separator {}

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 18
                Row {
                    spacing: 18
                    Repeater {
                        model: panel.detail.tabTitles
                        delegate: AbstractButton {
                            id: tab
                            required property int index
                            required property string modelData
                            readonly property bool selected: panel.detail.selectedTab === index
                            objectName: "tab" + index
                            implicitWidth: title.implicitWidth
                            implicitHeight: title.implicitHeight + 8
                            onClicked: panel.detail.selectedTab = index
                            contentItem: Item {}
                            background: Item {
                                Label {
                                    id: title
                                    textFormat: Text.PlainText
                                    text: tab.modelData
                                    font: Kit.font(13, tab.selected ? Font.DemiBold : Font.Normal)
                                    color: tab.selected ? ThemeColor.primaryText : ThemeColor.secondaryText
                                }
                                Rectangle {
                                    visible: tab.selected
                                    anchors.bottom: parent.bottom
                                    width: title.implicitWidth
                                    height: 2
                                    color: ThemeColor.accent
                                }
                            }
                        }
                    }
                }
                Item { Layout.fillWidth: true }
            }
        }
        Separator {}

        StackLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            currentIndex: panel.detail.selectedTab

            ColumnLayout {
                objectName: "todosTab"
                spacing: 0
                Column {
                    Layout.fillWidth: true
                    Repeater {
                        model: panel.detail.workRows
                        delegate: RowLayout {
                            id: workRow
                            required property string title
                            required property string dayLabel
                            width: parent.width
                            height: 32
                            spacing: 12
                            Rectangle {
                                implicitWidth: 16
                                implicitHeight: 16
                                radius: 2
                                color: "transparent"
                                opacity: 0.4
                                border.width: 1.5
                                border.color: ThemeColor.secondaryText
                            }
                            Label {
                                Layout.fillWidth: true
                                text: workRow.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: Kit.font(13)
                                color: ThemeColor.primaryText
                            }
                            TabularText {
                                visible: workRow.dayLabel !== ""
                                text: workRow.dayLabel
                                font: Kit.font(11)
                                color: ThemeColor.secondaryText
                            }
                        }
                    }
                }
                Label {
                    visible: panel.detail.workRows.count === 0
                    Layout.topMargin: 4
                    Layout.bottomMargin: 8
                    text: "아직 할일이 없어요"
                    font: Kit.font(11)
                    color: ThemeColor.tertiaryText
                }
            }

            ColumnLayout {
                objectName: "hanilTab"
                spacing: 0
                BusyIndicator {
                    objectName: "hanilLoading"
                    visible: panel.detail.isLoadingHanil
                    running: visible
                    implicitWidth: 24
                    implicitHeight: 24
                }
                Label {
                    textFormat: Text.PlainText
                    visible: !panel.detail.isLoadingHanil && panel.detail.hanilRows.count > 0
                    Layout.fillWidth: true
                    Layout.bottomMargin: 6
                    text: panel.detail.hanilCaption
                    wrapMode: Text.Wrap
                    font: Kit.font(11)
                    color: ThemeColor.secondaryText
                }
                Column {
                    Layout.fillWidth: true
                    Repeater {
                        model: panel.detail.isLoadingHanil ? null : panel.detail.hanilRows
                        delegate: ColumnLayout {
                            id: hanilRow
                            required property string title
                            required property string dayLabel
                            required property string trailing
                            width: parent.width
                            spacing: 0
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: 8
                                Layout.bottomMargin: 8
                                spacing: 12
                                Label {
                                    textFormat: Text.PlainText
                                    Layout.preferredWidth: 52
                                    Layout.alignment: Qt.AlignTop
                                    text: hanilRow.dayLabel
                                    font: Kit.font(11)
                                    color: ThemeColor.secondaryText
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: hanilRow.title
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font: Kit.font(13)
                                    color: ThemeColor.secondaryText
                                }
                                TabularText {
                                    Layout.alignment: Qt.AlignTop
                                    text: hanilRow.trailing
                                    font: Kit.font(12)
                                    color: ThemeColor.secondaryText
                                }
                            }
                            Separator {}
                        }
                    }
                }
                Label {
                    visible: !panel.detail.isLoadingHanil && panel.detail.hanilRows.count > 0
                    Layout.topMargin: 8
                    text: "날짜별 전체는 기록 탭에서 보세요."
                    font: Kit.font(11)
                    color: ThemeColor.tertiaryText
                }
                Label {
                    visible: !panel.detail.isLoadingHanil && panel.detail.hanilRows.count === 0
                    text: "아직 기록이 없어요"
                    font: Kit.font(11)
                    color: ThemeColor.tertiaryText
                }
            }

            ColumnLayout {
                objectName: "rulesTab"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 6
                    text: "컴퓨터가 기록한 시간을 이 프로젝트의 시간으로 셀 조건이에요. 하나라도 맞으면 이 프로젝트로 세요."
                    wrapMode: Text.Wrap
                    font: Kit.font(11)
                    color: ThemeColor.secondaryText
                }
                Column {
                    Layout.fillWidth: true
                    Repeater {
                        model: panel.detail.ruleRows
                        delegate: ColumnLayout {
                            id: ruleRow
                            required property string title
                            required property string dayLabel
                            objectName: "ruleRow"
                            width: parent.width
                            spacing: 0
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: 8
                                Layout.bottomMargin: 8
                                spacing: 12
                                Label {
                                    textFormat: Text.PlainText
                                    Layout.preferredWidth: 52
                                    text: ruleRow.dayLabel
                                    font: Kit.font(11)
                                    color: ThemeColor.secondaryText
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: ruleRow.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Kit.font(13)
                                    color: ThemeColor.primaryText
                                }
                            }
                            Separator {}
                        }
                    }
                }
                Label {
                    objectName: "noRules"
                    visible: panel.detail.hasReadRules && panel.detail.ruleRows.count === 0
                    Layout.topMargin: 6
                    text: "아직 규칙이 없어요. 수정에서 더할 수 있어요."
                    font: Kit.font(11)
                    color: ThemeColor.tertiaryText
                }
            }
        }
    }
}
