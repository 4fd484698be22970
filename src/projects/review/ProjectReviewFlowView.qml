import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The open review in the board's place: one card per suggestion, then the closing view.
Item {
    id: flow

    required property ProjectReviewPresenter review
    readonly property color quietFill: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g,
                                               ThemeColor.primaryText.b, 0.04)

    implicitHeight: column.implicitHeight + 24

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: ThemeColor.controlBorder
    }
    component Swatch: Rectangle {
        property string hex
        implicitWidth: 10
        implicitHeight: 10
        radius: 2
        color: ThemeColor.projectColor(hex)
    }

    ColumnLayout {
        id: column
        width: Math.min(640, flow.width - 40)
        x: (flow.width - width) / 2
        y: 24
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            spacing: 8
            Label {
                text: "프로젝트 점검"
                font: Kit.font(15, Font.DemiBold)
                color: ThemeColor.primaryText
            }
            Label {
                textFormat: Text.PlainText
                objectName: "progress"
                visible: flow.review.hasSuggestions
                text: flow.review.progressText
                font: Kit.font(11)
                color: ThemeColor.secondaryText
            }
            Item { Layout.fillWidth: true }
            // While cards remain; the closing view ends the review with its own "끝내기".
            CorvelSecondaryButtonStyle {
                objectName: "flowQuit"
                visible: flow.review.hasCard
                controlSize: ControlSize.Small
                text: "그만두기"
                onClicked: flow.review.finish()
            }
        }
        Divider {}

        // The suggestion card.
        ColumnLayout {
            objectName: "suggestionCard"
            visible: flow.review.hasCard
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.bottomMargin: 20
            spacing: 12
            Label {
                Layout.fillWidth: true
                text: flow.review.cardTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Kit.font(15, Font.DemiBold)
                color: ThemeColor.primaryText
            }
            Label {
                Layout.fillWidth: true
                text: flow.review.cardReason
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Kit.font(13)
                color: ThemeColor.secondaryText
            }
            Rectangle {
                visible: flow.review.linkRows.count > 0
                Layout.fillWidth: true
                implicitHeight: links.implicitHeight
                radius: 6
                color: flow.quietFill
                Column {
                    id: links
                    x: 12
                    width: parent.width - 24
                    spacing: 0
                    Repeater {
                        model: flow.review.linkRows
                        delegate: ColumnLayout {
                            id: linkRow
                            required property int index
                            required property string key
                            required property string name
                            required property string colorHex
                            required property string detail
                            required property int trailing
                            width: parent.width
                            spacing: 0
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: 8
                                Layout.bottomMargin: 8
                                spacing: 8
                                Swatch { hex: linkRow.colorHex }
                                Label {
                                    Layout.fillWidth: true
                                    text: linkRow.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Kit.font(13)
                                    color: ThemeColor.primaryText
                                }
                                ButtonLabel {
                                    visible: linkRow.trailing === ProjectReviewRows.Linked
                                    text: linkRow.detail
                                    systemImage: "checkmark"
                                    font: Kit.font(11)
                                    color: ThemeColor.accentText
                                }
                                AbstractButton {
                                    id: pick
                                    objectName: "pickGoal-" + linkRow.key
                                    visible: linkRow.trailing === ProjectReviewRows.GoalMenu
                                    onClicked: goalMenu.open()
                                    contentItem: ButtonLabel {
                                        text: "목표 고르기"
                                        systemImage: "chevron.down"
                                        font: Kit.font(11)
                                        color: ThemeColor.secondaryText
                                    }
                                    CorvelMenu {
                                        id: goalMenu
                                        y: pick.height
                                        Instantiator {
                                            model: flow.review.goalTitles
                                            delegate: CorvelMenuItem {
                                                required property int index
                                                required property string modelData
                                                objectName: "goalItem-" + index
                                                text: modelData
                                                onTriggered: flow.review.linkGoal(flow.review.goalIds[index], linkRow.key)
                                            }
                                            onObjectAdded: (index, object) => goalMenu.insertItem(index, object)
                                            onObjectRemoved: (index, object) => goalMenu.removeItem(object)
                                        }
                                    }
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    visible: linkRow.trailing === ProjectReviewRows.Hint
                                    text: linkRow.detail
                                    font: Kit.font(11)
                                    color: ThemeColor.tertiaryText
                                }
                            }
                            Divider { visible: linkRow.index < flow.review.linkRows.count - 1 }
                        }
                    }
                }
            }
            Rectangle {
                visible: flow.review.workRows.count > 0
                Layout.fillWidth: true
                implicitHeight: works.implicitHeight + 24
                radius: 6
                color: flow.quietFill
                ColumnLayout {
                    id: works
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    Label {
                        text: "최근에 한 일"
                        font: Kit.font(11)
                        color: ThemeColor.secondaryText
                    }
                    Column {
                        Layout.fillWidth: true
                        visible: workRepeater.count > 0
                        spacing: 8
                        Repeater {
                            id: workRepeater
                            model: flow.review.workRows
                            delegate: RowLayout {
                                id: workRow
                                required property string label
                                required property string name
                                required property string detail
                                width: parent.width
                                spacing: 8
                                Label {
                                    textFormat: Text.PlainText
                                    Layout.preferredWidth: 62
                                    text: workRow.label
                                    font: Kit.font(11)
                                    color: ThemeColor.secondaryText
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: workRow.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Kit.font(13)
                                    color: ThemeColor.primaryText
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    text: workRow.detail
                                    font: Kit.font(11)
                                    color: ThemeColor.secondaryText
                                }
                            }
                        }
                    }
                }
            }
            ButtonLabel {
                visible: flow.review.cardGain !== ""
                text: flow.review.cardGain
                systemImage: "arrow.turn.down.right"
                font: Kit.font(11)
                color: ThemeColor.accentText
            }
            Divider { Layout.topMargin: 4; Layout.bottomMargin: 4 }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                CorvelSecondaryButtonStyle {
                    objectName: "cardSecondary"
                    text: flow.review.secondaryLabel
                    onClicked: flow.review.decline()
                }
                CorvelPrimaryButtonStyle {
                    objectName: "cardPrimary"
                    text: flow.review.primaryLabel
                    onClicked: flow.review.primary()
                }
            }
        }

        // The closing view.
        ColumnLayout {
            objectName: "closingView"
            visible: !flow.review.hasCard
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.bottomMargin: 20
            spacing: 12
            Label {
                textFormat: Text.PlainText
                objectName: "closingTitle"
                text: flow.review.closingTitle
                font: Kit.font(15, Font.DemiBold)
                color: ThemeColor.primaryText
            }
            Label {
                visible: flow.review.showsAllClear
                Layout.fillWidth: true
                text: "중요도와 쓴 시간이 어긋난 데가 없어요. 이대로 가면 돼요."
                wrapMode: Text.Wrap
                font: Kit.font(13)
                color: ThemeColor.secondaryText
            }
            Rectangle {
                visible: flow.review.focusRows.count > 0
                Layout.fillWidth: true
                implicitHeight: focusBox.implicitHeight + 24
                radius: 6
                color: ThemeColor.accentSoft
                ColumnLayout {
                    id: focusBox
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    Label {
                        text: "이번엔 여기에 써요"
                        font: Kit.font(11)
                        color: ThemeColor.tertiaryText
                    }
                    Column {
                        Layout.fillWidth: true
                        visible: focusRepeater.count > 0
                        spacing: 8
                        Repeater {
                            id: focusRepeater
                            model: flow.review.focusRows
                            delegate: RowLayout {
                                id: focusRow
                                required property string name
                                required property string colorHex
                                required property string detail
                                spacing: 8
                                Swatch { hex: focusRow.colorHex }
                                Label {
                                    text: focusRow.name
                                    textFormat: Text.PlainText
                                    font: Kit.font(13, Font.Medium)
                                    color: ThemeColor.primaryText
                                }
                                Label {
                                    visible: focusRow.detail !== ""
                                    text: "· " + focusRow.detail
                                    textFormat: Text.PlainText
                                    font: Kit.font(11)
                                    color: ThemeColor.secondaryText
                                }
                            }
                        }
                    }
                }
            }
            ColumnLayout {
                visible: flow.review.changeLines.length > 0
                Layout.fillWidth: true
                spacing: 8
                Label {
                    textFormat: Text.PlainText
                    text: flow.review.changeCountText
                    font: Kit.font(11)
                    color: ThemeColor.tertiaryText
                }
                Column {
                    Layout.fillWidth: true
                    visible: changeRepeater.count > 0
                    spacing: 8
                    Repeater {
                        id: changeRepeater
                        model: flow.review.changeLines
                        delegate: Label {
                            required property string modelData
                            width: parent.width
                            text: modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Kit.font(13)
                            color: ThemeColor.primaryText
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label {
                    textFormat: Text.PlainText
                    visible: flow.review.closingDateText !== ""
                    text: flow.review.closingDateText
                    font: Kit.font(11)
                    color: ThemeColor.tertiaryText
                }
                Item { Layout.fillWidth: true }
                CorvelPrimaryButtonStyle {
                    objectName: "closingFinish"
                    text: "끝내기"
                    onClicked: flow.review.finish()
                }
            }
        }
    }
}
