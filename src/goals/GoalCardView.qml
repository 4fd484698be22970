import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// One goal as a card; the presenter decides every text and condition. A click anywhere but on
// its buttons opens the goal.
Rectangle {
    id: root

    required property GoalCardPresenter card
    signal tapped()
    signal confirmDeadline()
    // A linked project's "×", with the project's key.
    signal unlink(string projectKey)

    function tinted(color, opacity) { return Qt.rgba(color.r, color.g, color.b, opacity) }

    implicitHeight: body.implicitHeight + 28
    radius: 10
    color: tinted(ThemeColor.secondaryText, 0.06)
    border.width: 1
    border.color: card.isComplete ? "#3DBE6E" : tinted(ThemeColor.secondaryText, 0.12)

    Accessible.role: Accessible.Button
    Accessible.name: card.accessibilitySummary

    TapHandler {
        onTapped: root.tapped()
    }

    ColumnLayout {
        id: body
        x: 14
        y: 14
        width: root.width - 28
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            // A few lines at most; the detail panel shows the whole title.
            Text {
                objectName: "goalCardTitle"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: root.card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font: Kit.font(13, Font.DemiBold)
                color: ThemeColor.primaryText
            }
            Label {
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignTop
                visible: root.card.deadlineBadge !== ""
                text: root.card.deadlineBadge
                font: Kit.font(10.5, Font.DemiBold)
                color: ThemeColor.secondaryText
                leftPadding: 6; rightPadding: 6; topPadding: 2; bottomPadding: 2
                background: Rectangle { radius: height / 2; color: root.tinted(ThemeColor.secondaryText, 0.12) }
            }
            Rectangle {
                objectName: "completeBadge"
                Layout.alignment: Qt.AlignTop
                visible: root.card.isComplete
                implicitWidth: completeRow.implicitWidth + 12
                implicitHeight: completeRow.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(0x3D / 255, 0xBE / 255, 0x6E / 255, 0.14)
                Row {
                    id: completeRow
                    anchors.centerIn: parent
                    spacing: 3
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        name: "checkmark"
                        weight: Font.Bold
                        color: "#3DBE6E"
                    }
                    Text {
                        text: "완료"
                        font: Kit.font(10.5, Font.DemiBold)
                        color: "#3DBE6E"
                    }
                }
            }
            Text {
                Layout.alignment: Qt.AlignTop
                visible: !root.card.isComplete && root.card.summaryText !== ""
                text: root.card.summaryText
                textFormat: Text.PlainText
                font: Kit.font(13, Font.DemiBold)
                color: ThemeColor.secondaryText
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: root.card.description !== "" || root.card.showsMonthStrip
            spacing: 8
            Text {
                Layout.fillWidth: true
                visible: root.card.description !== ""
                text: root.card.description
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Kit.font(13)
                color: ThemeColor.secondaryText
            }
            Item { Layout.fillWidth: root.card.description === ""; implicitWidth: 0 }
            Row {
                visible: root.card.showsMonthStrip
                spacing: 4
                Repeater {
                    model: root.card.months
                    Rectangle {
                        required property var modelData
                        width: 14
                        height: 14
                        radius: 7
                        color: modelData.color
                        ToolTip.text: modelData.tip
                        ToolTip.visible: monthHover.hovered
                        HoverHandler { id: monthHover }
                    }
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            visible: root.card.paceText !== ""
            text: root.card.paceText
            font: Kit.font(13)
            color: ThemeColor.primaryText
        }
        Text {
            Layout.fillWidth: true
            visible: root.card.reasonText !== ""
            text: root.card.reasonText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Kit.font(11)
            color: ThemeColor.tertiaryText
        }

        Item {
            Layout.fillWidth: true
            visible: root.card.showsBar
            implicitHeight: 8
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: root.tinted(ThemeColor.secondaryText, 0.15)
            }
            Rectangle {
                objectName: "progressFill"
                width: Math.max(0, parent.width * root.card.barFraction)
                height: parent.height
                radius: 4
                color: palette.highlight
            }
        }

        Text {
            visible: root.card.showsNoProgress
            text: "아직 진행을 기록하지 않았어요."
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.bottomMargin: 2
            implicitHeight: 1
            color: ThemeColor.controlBorder
        }

        Text {
            visible: root.card.linkedProjects.length === 0
            text: "연결된 프로젝트 없음"
            font: Kit.font(11)
            color: ThemeColor.tertiaryText
        }
        // The rows come and go with every change of the links: a plain column holds them, since a
        // layout that loses a child in the middle of its arrangement reads the deleted item.
        Column {
            Layout.fillWidth: true
            visible: root.card.linkedProjects.length > 0
            spacing: body.spacing
            Repeater {
                model: root.card.linkedProjects
                RowLayout {
                    required property var modelData
                    width: parent.width
                    spacing: 8
                    Rectangle { implicitWidth: 10; implicitHeight: 10; radius: 3; color: modelData.color }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Kit.font(12, Font.Medium)
                        color: ThemeColor.primaryText
                    }
                    TabularText {
                        visible: modelData.weekText !== ""
                        text: modelData.weekText
                        font: Kit.font(11)
                        color: ThemeColor.tertiaryText
                    }
                    AbstractButton {
                        objectName: "unlink-" + modelData.key
                        implicitWidth: 14
                        implicitHeight: 14
                        Accessible.name: modelData.name + " 연결 끊기"
                        ToolTip.text: "연결 끊기"
                        ToolTip.visible: hovered
                        onClicked: root.unlink(modelData.key)
                        contentItem: SymbolIcon { name: "xmark"; color: ThemeColor.secondaryText }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Text {
                textFormat: Text.PlainText
                visible: root.card.recordedThroughText !== ""
                text: root.card.recordedThroughText
                font: Kit.font(11)
                color: ThemeColor.secondaryText
            }
            Text {
                textFormat: Text.PlainText
                visible: root.card.todoText !== ""
                text: root.card.todoText
                font: Kit.font(11)
                color: ThemeColor.secondaryText
            }
            Item { Layout.fillWidth: true; implicitWidth: 8 }
            BusyIndicator {
                visible: root.card.needsDeadlineConfirmation && root.card.isConfirming
                running: visible
                implicitWidth: 16
                implicitHeight: 16
                padding: 0
            }
            CorvelSecondaryButtonStyle {
                objectName: "confirmDeadlineButton"
                visible: root.card.needsDeadlineConfirmation && !root.card.isConfirming
                controlSize: ControlSize.Small
                text: "마감 확인하기"
                onClicked: root.confirmDeadline()
            }
        }
    }
}
