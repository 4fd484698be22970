import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The goal rail: a card dropped on a goal links its project, on "이어진 목표 없음" unlinks it.
Item {
    id: rail

    required property ProjectBoardPresenter presenter

    implicitHeight: stack.implicitHeight + 24

    BoardDashedOutline {
        radius: 10
        strokeColor: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.08)
    }

    ColumnLayout {
        id: stack
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8

        Label {
            Layout.leftMargin: 4
            text: "목표에 잇기"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: ThemeColor.secondaryText
        }
        Label {
            visible: !rail.presenter.hasGoals
            Layout.leftMargin: 4
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "목표 탭에서 목표를 먼저 적어주세요."
            font.pixelSize: 11
            color: ThemeColor.tertiaryText
        }

        Column {
            Layout.fillWidth: true
            visible: railRows.count > 0
            spacing: 8
            Repeater {
                id: railRows
                model: rail.presenter.rail
                delegate: Rectangle {
                    id: row
                    required property string goalId
                    required property string title
                    required property color dotColor
                    required property string countText
                    required property string durationText
                    required property string accessibleText
                    readonly property bool isTargeted: rowDrop.containsDrag

                    objectName: goalId === "" ? "goal-none" : "goal-" + goalId
                    width: parent.width
                    implicitHeight: rowStack.implicitHeight + 16
                    radius: 6
                    color: isTargeted ? ThemeColor.accentSoft
                                      : Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.04)
                    border.width: isTargeted ? 1.5 : 0
                    border.color: ThemeColor.accentBorder
                    Accessible.name: accessibleText

                    function handleDrop(texts) {
                        return rail.presenter.dropOnGoal(row.goalId, texts)
                    }

                    DropArea {
                        id: rowDrop
                        anchors.fill: parent
                        keys: ["text/plain"]
                        onDropped: drop => {
                            const layer = drop.source ? drop.source.parent : null
                            const texts = drop.hasText ? [drop.text] : [layer && layer.draggedId !== undefined ? layer.draggedId : ""]
                            if (row.handleDrop(texts))
                                drop.accept()
                        }
                    }

                    ColumnLayout {
                        id: rowStack
                        x: 8
                        y: 8
                        width: parent.width - 16
                        spacing: 4
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Rectangle {
                                objectName: "railDot"
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: 5
                                implicitWidth: 8
                                implicitHeight: 8
                                radius: 4
                                color: row.dotColor
                            }
                            Label {
                                objectName: "railTitle"
                                Layout.fillWidth: true
                                text: row.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 11
                                font.weight: Font.Medium
                                color: ThemeColor.primaryText
                            }
                        }
                        RowLayout {
                            Layout.leftMargin: 16
                            spacing: 8
                            TabularText {
                                objectName: "railCount"
                                text: row.countText
                                font.pixelSize: 11
                                color: ThemeColor.tertiaryText
                            }
                            TabularText {
                                visible: row.durationText !== ""
                                text: row.durationText
                                font.pixelSize: 11
                                color: ThemeColor.tertiaryText
                            }
                        }
                    }
                }
            }
        }
    }
}
