import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// One project card. It keeps no state: selection, expansion and review checks live in the
// board model, so they survive the card being rebuilt in another column.
Rectangle {
    id: card

    required property int index
    required property string projectId
    required property string name
    required property color projectColor
    required property string goalTitle
    required property bool showsGoalMenu
    required property bool revisitDue
    required property string trendCaption
    required property var workDays
    required property var workNames
    required property var workDurations
    required property string moreText
    required property bool showsUntrackedNote
    required property bool parked
    required property string parkedLine
    required property bool selected
    required property bool checked
    required property bool expanded
    required property real cardOpacity
    required property int stageIndex
    required property string revisitDayText
    required property int revisitYear
    required property int revisitMonth
    required property int revisitDay
    required property bool tracked
    required property string accessibleText

    required property ProjectBoardPresenter presenter
    required property Item dragLayer
    signal droppedOn(var texts, int position)

    objectName: "card-" + projectId
    implicitHeight: stack.implicitHeight + 24
    radius: 6
    color: ThemeColor.windowBackground
    border.width: selected || checked ? 1.5 : 1
    border.color: selected || checked ? ThemeColor.accentBorder
                                      : Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.08)
    opacity: cardOpacity

    Accessible.role: Accessible.Grouping
    Accessible.name: accessibleText

    TapHandler {
        onTapped: card.presenter.select(card.projectId)
    }
    CardDragHandler {
        layer: card.dragLayer
        cardId: card.projectId
    }
    DropArea {
        anchors.fill: parent
        keys: ["text/plain"]
        onDropped: drop => {
            const texts = card.dragLayer.droppedTexts(drop)
            card.droppedOn(texts, card.index)
            drop.accept()
        }
    }

    ColumnLayout {
        id: stack
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 3
                width: 12
                height: 12
                radius: 2
                color: card.projectColor
            }
            // A few lines at most; the detail panel shows the whole name.
            Label {
                objectName: "cardName"
                Layout.fillWidth: true
                text: card.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: ThemeColor.primaryText
            }
            // The review check, the goal menu and the revisit badge are made only while shown:
            // the board makes its cards as they scroll in.
            Loader {
                active: card.presenter.isReviewing
                visible: active
                Layout.alignment: Qt.AlignTop
                sourceComponent: AbstractButton {
                    implicitWidth: 18
                    implicitHeight: 18
                    Accessible.name: card.name + (card.checked ? " 확인함" : " 확인")
                    onClicked: card.presenter.toggleChecked(card.projectId)
                    contentItem: Item {}
                    background: Rectangle {
                        radius: 9
                        color: card.checked ? ThemeColor.accent : "transparent"
                        border.width: 1.5
                        border.color: card.checked ? ThemeColor.accent : ThemeColor.controlBorder
                        SymbolIcon {
                            visible: card.checked
                            anchors.centerIn: parent
                            width: 9
                            height: 9
                            name: "checkmark"
                            weight: Font.Bold
                            color: ThemeColor.onAccent
                        }
                    }
                }
            }
        }

        Label {
            visible: card.goalTitle !== ""
            Layout.fillWidth: true
            text: card.goalTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 11
            color: ThemeColor.secondaryText
        }
        Loader {
            active: card.showsGoalMenu
            visible: active
            sourceComponent: AbstractButton {
                id: goalMenuButton
                // The menu is made at the first click.
                property CorvelMenu goalMenu: null
                onClicked: {
                    if (!goalMenu) goalMenu = goalMenuComponent.createObject(goalMenuButton, { y: goalMenuButton.height })
                    goalMenu.open()
                }
                contentItem: ButtonLabel {
                    text: "이어진 목표 없음"
                    systemImage: "chevron.down"
                    font.pixelSize: 11
                    color: ThemeColor.tertiaryText
                }
                Component {
                    id: goalMenuComponent
                    CorvelMenu {
                        Repeater {
                            model: card.presenter.goalTitles.length
                            delegate: CorvelMenuItem {
                                required property int index
                                text: card.presenter.goalTitleAt(index)
                                onTriggered: card.presenter.setGoal(card.projectId, card.presenter.goalIds[index])
                            }
                        }
                    }
                }
            }
        }

        Loader {
            active: card.revisitDue
            visible: active
            sourceComponent: Label {
                text: "다시 볼 날이에요"
                leftPadding: 8
                rightPadding: 8
                topPadding: 2
                bottomPadding: 2
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: ThemeColor.reviewAmber
                background: Rectangle {
                    radius: height / 2
                    color: ThemeColor.reviewAmberTint
                }
            }
        }

        TabularText {
            visible: card.trendCaption !== ""
            text: card.trendCaption
            font.pixelSize: 11
            color: ThemeColor.secondaryText
        }

        ColumnLayout {
            visible: card.workNames.length > 0
            Layout.fillWidth: true
            spacing: 3
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 1
                Layout.bottomMargin: 1
                height: 1
                color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.1)
            }
            Column {
                Layout.fillWidth: true
                visible: workRows.count > 0
                spacing: 3
                Repeater {
                    id: workRows
                    model: card.workNames.length
                    delegate: RowLayout {
                        required property int index
                        width: parent.width
                        spacing: 8
                        Label {
                            textFormat: Text.PlainText
                            Layout.preferredWidth: 44
                            text: card.workDays[index]
                            font.pixelSize: 11
                            color: ThemeColor.tertiaryText
                        }
                        Label {
                            Layout.fillWidth: true
                            text: card.workNames[index]
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 11
                            color: ThemeColor.primaryText
                        }
                        TabularText {
                            visible: card.workDurations[index] !== ""
                            text: card.workDurations[index]
                            font.pixelSize: 11
                            color: ThemeColor.tertiaryText
                        }
                    }
                }
            }
            AbstractButton {
                visible: card.moreText !== ""
                topPadding: 2
                onClicked: card.presenter.toggleExpanded(card.projectId)
                contentItem: Label {
                    textFormat: Text.PlainText
                    text: card.moreText
                    font.pixelSize: 11
                    color: ThemeColor.tertiaryText
                }
            }
        }

        Label {
            visible: card.showsUntrackedNote
            text: "시간을 재지 않아요"
            font.pixelSize: 11
            color: ThemeColor.secondaryText
        }

        Label {
            textFormat: Text.PlainText
            visible: card.parked
            text: card.parkedLine
            font.pixelSize: 11
            color: ThemeColor.tertiaryText
        }

        // Its controls (the stage picker, the day picker) are made when the card opens.
        Loader {
            active: card.expanded
            visible: active
            Layout.fillWidth: true
            sourceComponent: ColumnLayout {
                spacing: 8
                Rectangle {
                    Layout.fillWidth: true
                    height: 1
                    color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.1)
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    PlainComboBox {
                        objectName: "stagePicker"
                        model: ["하는 중", "잠시 멈춤", "그만둠"]
                        currentIndex: card.stageIndex
                        font.pixelSize: 11
                        onActivated: index => card.presenter.setStage(card.projectId, index)
                    }
                    Item { Layout.fillWidth: true }
                    AbstractButton {
                        objectName: "trackedToggle"
                        onClicked: card.presenter.setTracked(card.projectId, !card.tracked)
                        contentItem: Row {
                            spacing: 6
                            CorvelCheckbox {
                                anchors.verticalCenter: parent.verticalCenter
                                isOn: card.tracked
                                size: 14
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "시간 재기"
                                font.pixelSize: 11
                                color: ThemeColor.primaryText
                            }
                        }
                    }
                }
                // The stored Korean day; a pick goes back as 00:00 of it in Korea.
                DayPicker {
                    objectName: "revisitPicker"
                    visible: card.stageIndex === 1
                    Layout.fillWidth: true
                    readonly property var today: card.presenter.today()
                    year: card.revisitYear
                    month: card.revisitMonth
                    day: card.revisitDay
                    todayYear: today.year
                    todayMonth: today.month
                    todayDay: today.day
                    onPicked: (y, m, d) => card.presenter.pickRevisitDay(card.projectId, y, m, d)
                }
            }
        }
    }
}
