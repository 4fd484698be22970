import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// One goal in depth beside the cards: headline and bar, the twelve months, linked projects
// and to-dos. It only asks: to be closed and, where goals are edited here, to edit or delete.
CorvelScrollView {
    id: root

    required property GoalDetailPresenter detail
    property bool editable: false
    signal close()
    signal editRequested()
    signal deleteRequested()

    function tinted(color, opacity) { return Qt.rgba(color.r, color.g, color.b, opacity) }

    implicitWidth: 360
    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    background: Rectangle {
        color: ThemeColor.windowBackground
        Rectangle { width: 1; height: parent.height; color: root.tinted(ThemeColor.secondaryText, 0.15) }
    }

    component SectionLabel: Text {
        textFormat: Text.PlainText
        font: Kit.font(11, Font.Bold)
        color: ThemeColor.secondaryText
    }

    ColumnLayout {
        x: 16
        y: 16
        width: root.availableWidth - 32
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            spacing: 8
            Text {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: root.detail.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Kit.font(17, Font.Bold)
                color: ThemeColor.primaryText
            }
            AbstractButton {
                objectName: "detailClose"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 20
                implicitHeight: 20
                Accessible.name: "닫기"
                ToolTip.text: "닫기"
                ToolTip.visible: hovered
                contentItem: SymbolIcon { name: "xmark"; color: ThemeColor.secondaryText }
                onClicked: root.close()
            }
        }
        RowLayout {
            objectName: "goalEditRow"
            visible: root.editable
            Layout.bottomMargin: 10
            spacing: 8
            CorvelSecondaryButtonStyle {
                objectName: "goalEditButton"
                controlSize: ControlSize.Small
                text: "수정"
                onClicked: root.editRequested()
            }
            CorvelSecondaryButtonStyle {
                objectName: "goalDeleteButton"
                controlSize: ControlSize.Small
                text: "삭제"
                onClicked: root.deleteRequested()
            }
        }

        TabularText {
            visible: root.detail.headline !== ""
            Layout.bottomMargin: 8
            text: root.detail.headline
            font: Kit.font(22, Font.Bold)
            color: ThemeColor.primaryText
        }
        Item {
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            visible: root.detail.showsBar
            implicitHeight: 6
            Rectangle { anchors.fill: parent; radius: 3; color: root.tinted(ThemeColor.secondaryText, 0.15) }
            Rectangle {
                width: Math.max(0, parent.width * root.detail.barFraction)
                height: parent.height
                radius: 3
                color: ThemeColor.accent
            }
        }
        Text {
            visible: root.detail.showsNoProgress
            text: "아직 진행을 기록하지 않았어요."
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
        Item { Layout.preferredHeight: 18 }

        SectionLabel { text: "열두 달"; Layout.bottomMargin: 10 }
        Row {
            objectName: "monthBars"
            visible: root.detail.monthsMode === "bars"
            Layout.fillWidth: true
            spacing: 3
            Repeater {
                id: monthBarRepeater
                model: root.detail.monthBars
                ColumnLayout {
                    required property var modelData
                    width: (parent.width - parent.spacing * (monthBarRepeater.count - 1)) / monthBarRepeater.count
                    spacing: 4
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 46
                        radius: 3
                        color: root.tinted(ThemeColor.secondaryText, 0.12)
                        Rectangle {
                            visible: modelData.fillHeight > 0
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: modelData.fillHeight
                            radius: 3
                            color: ThemeColor.accent
                            opacity: modelData.isCurrent ? 1 : 0.55
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 3
                            color: "transparent"
                            border.width: 1.5
                            border.color: modelData.isCurrent ? ThemeColor.accent : "transparent"
                        }
                    }
                    TabularText {
                        Layout.alignment: Qt.AlignHCenter
                        text: modelData.month
                        font: Kit.font(9.5)
                        color: modelData.isCurrent ? ThemeColor.accentText : ThemeColor.secondaryText
                    }
                }
            }
        }
        Row {
            visible: root.detail.monthsMode === "dots"
            Layout.alignment: Qt.AlignHCenter
            spacing: 5
            Repeater {
                model: root.detail.monthDots
                Rectangle {
                    required property var modelData
                    width: 18
                    height: 18
                    radius: 9
                    color: modelData.color
                    ToolTip.text: modelData.tip
                    ToolTip.visible: dotHover.hovered
                    HoverHandler { id: dotHover }
                }
            }
        }
        Text {
            visible: root.detail.monthsMode === "noRecord"
            text: "월별 기록이 없어요."
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
        Text {
            textFormat: Text.PlainText
            visible: root.detail.recordedThroughText !== ""
            Layout.topMargin: 8
            text: root.detail.recordedThroughText
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
        Item { Layout.preferredHeight: 18 }

        SectionLabel { text: "연결된 프로젝트"; Layout.bottomMargin: 8 }
        Text {
            visible: root.detail.linkedProjects.length === 0
            text: "연결된 프로젝트 없음"
            font: Kit.font(11)
            color: ThemeColor.tertiaryText
        }
        Column {
            Layout.fillWidth: true
            visible: linkedRows.count > 0
            spacing: 6
            bottomPadding: 6
            Repeater {
                id: linkedRows
                model: root.detail.linkedProjects
                RowLayout {
                    required property var modelData
                    width: parent.width
                    spacing: 8
                    Rectangle { implicitWidth: 8; implicitHeight: 8; radius: 2; color: modelData.color }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Kit.font(13, Font.Medium)
                        color: ThemeColor.primaryText
                    }
                    TabularText {
                        visible: modelData.weekText !== ""
                        text: modelData.weekText
                        font: Kit.font(11)
                        color: ThemeColor.tertiaryText
                    }
                }
            }
        }
        Item { Layout.preferredHeight: 18 }

        SectionLabel { text: root.detail.todoTitle; Layout.bottomMargin: 4 }
        Text {
            textFormat: Text.PlainText
            visible: root.detail.todoText !== ""
            text: root.detail.todoText
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
        Text {
            visible: root.detail.hasNoTodos
            text: "이 목표에 연결된 할일이 없어요."
            font: Kit.font(11)
            color: ThemeColor.tertiaryText
        }
        Item { Layout.preferredHeight: 16 }
    }
}
