import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The goals page: the notice, the header, the aligned-time card and the year line above rows
// of goal cards (only visible rows exist), the add capsule, the detail panel at the side, and
// the create and deadline sheets. The page model decides what shows.
Item {
    id: root

    required property GoalsPageModel page
    readonly property GoalsViewModel vm: page.viewModel

    function tinted(color, opacity) { return Qt.rgba(color.r, color.g, color.b, opacity) }

    Component.onCompleted: page.start()

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "goalsList"
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: CorvelScrollBar { policy: ScrollBar.AsNeeded }
                onWidthChanged: root.page.setAvailableWidth(width)
                Component.onCompleted: root.page.setAvailableWidth(width)
                model: root.page.gridRows
                spacing: 12
                ListTopKeeper { list: list }
                header: pageTop
                // The add button floats over the list's end: the last row scrolls clear of it.
                footer: Item { width: 1; height: addButton.visible ? addButton.height + 2 * 20 : 20 }

                delegate: Row {
                    id: gridRow
                    required property var cards
                    readonly property real cardWidth: (list.width - 40 - 12 * (root.page.columnCount - 1)) / root.page.columnCount
                    x: 20
                    spacing: 12
                    Repeater {
                        model: gridRow.cards
                        GoalCardView {
                            required property var modelData
                            objectName: "goalCard-" + modelData.goalId
                            card: modelData
                            width: gridRow.cardWidth
                            onTapped: root.page.openDetail(modelData.goalId)
                            onConfirmDeadline: root.page.confirmDeadlineFor(modelData.goalId)
                            onUnlink: projectKey => root.page.viewModel.requestUnlink(projectKey)
                        }
                    }
                }
            }

            // Its shortcut belongs to the menu command, which opens the same sheet.
            AbstractButton {
                id: addButton
                objectName: "addGoalButton"
                visible: root.page.showsAddButton
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 20
                implicitWidth: addRow.implicitWidth + 36
                implicitHeight: addRow.implicitHeight + 24
                ToolTip.text: "Ctrl+Shift+G"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                onClicked: root.page.openCreate()
                background: Item {
                    Repeater {
                        model: 5
                        // A soft shadow (black at 0.3, about 11 px, 8 px down) from stacked
                        // translucent capsules, as the kit's toast draws its own.
                        Rectangle {
                            required property int index
                            readonly property real spread: index * 2.5 - 2
                            x: -spread
                            y: 8 - spread
                            width: addButton.width + 2 * spread
                            height: addButton.height + 2 * spread
                            radius: height / 2
                            color: Qt.rgba(0, 0, 0, 0.3 / 5 * (1 - index / 5))
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: ThemeColor.accent
                    }
                }
                contentItem: Item {
                    Row {
                        id: addRow
                        anchors.centerIn: parent
                        spacing: 8
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 15
                            height: 15
                            name: "plus"
                            weight: Font.DemiBold
                            color: "black"
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "목표"
                            font: Kit.font(13, Font.Bold)
                            color: "black"
                        }
                    }
                }
            }

            // Above the add button while it shows, so neither covers the other.
            FocusToast {
                anchors.bottomMargin: addButton.visible ? addButton.height + 20 : 0
                controller: root.vm.toast
                actionTitle: root.vm.toastActionTitle
                onActionTriggered: root.vm.runToastAction()
            }
        }

        Loader {
            objectName: "goalDetailPanel"
            Layout.preferredWidth: 360
            Layout.fillHeight: true
            visible: active
            active: root.page.detail !== null
            sourceComponent: GoalDetailPanel {
                detail: root.page.detail
                editable: root.page.editsGoals
                onClose: root.page.closeDetail()
                onEditRequested: root.page.openEdit(root.page.detail.goalId)
                onDeleteRequested: root.page.requestDelete(root.page.detail.goalId)
            }
        }
    }

    Component {
        id: pageTop
        Column {
            width: list.width
            spacing: 0

            Row {
                objectName: "sessionNotice"
                visible: root.vm.sessionNotice !== ""
                leftPadding: 20
                rightPadding: 20
                topPadding: 14
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.vm.sessionNotice
                    font: Kit.font(11)
                    color: ThemeColor.warningRed
                }
                AbstractButton {
                    objectName: "openSettingsButton"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: settingsText.implicitWidth
                    implicitHeight: settingsText.implicitHeight
                    contentItem: Text {
                        id: settingsText
                        text: "설정 열기"
                        font: Kit.font(11)
                        color: palette.highlight
                    }
                    onClicked: root.page.openSettingsFromNotice()
                }
            }

            Column {
                objectName: "goalsLoading"
                visible: root.page.showsLoading
                padding: 20
                spacing: 18
                Repeater {
                    model: 3
                    Column {
                        width: list.width - 40
                        spacing: 8
                        SkeletonBar { width: parent.width; widthRatio: 0.6; height: 16 }
                        SkeletonBar { width: parent.width; widthRatio: 0.4; height: 12 }
                        SkeletonBar { width: parent.width; widthRatio: 1.0; height: 8 }
                    }
                }
            }

            ErrorStateView {
                objectName: "goalsFailed"
                visible: root.page.showsFailed
                width: list.width
                height: visible ? Math.max(implicitHeight, list.height - 40) : 0
                message: root.vm.status.message
                onRetry: root.page.retry()
            }

            EmptyStateView {
                objectName: "goalsSignedOut"
                visible: root.page.showsSignedOut
                width: list.width
                height: visible ? Math.max(implicitHeight, list.height - 40) : 0
                title: root.page.editsGoals ? "로그인하면 적어 둔 목표가 여기 보여요"
                                            : "로그인하면 폰에 적어둔 목표가 여기 보여요"
                message: "설정 탭에서 로그인할 수 있어요."
            }

            Column {
                visible: root.page.showsGoalSections
                width: list.width
                spacing: 0

                CorvelPageHeader {
                    width: parent.width
                    title: "목표"
                    meta: root.page.goalCount + "개"
                    Row {
                        topPadding: 6
                        spacing: 10
                        BusyIndicator {
                            visible: root.vm.isRefreshing
                            running: visible
                            width: 16
                            height: 16
                            padding: 0
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        AbstractButton {
                            objectName: "refreshGoals"
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: 18
                            implicitHeight: 18
                            Accessible.name: "새로 고치기"
                            ToolTip.text: "새로 고치기"
                            ToolTip.visible: hovered
                            contentItem: SymbolIcon { name: "arrow.clockwise"; color: ThemeColor.secondaryText }
                            onClicked: root.page.refresh()
                        }
                    }
                }

                Item {
                    visible: root.page.showsAlignedCard
                    width: parent.width
                    height: visible ? alignedCard.height + 8 : 0
                    Rectangle {
                        id: alignedCard
                        objectName: "alignedCard"
                        x: 20
                        width: parent.width - 40
                        height: alignedRow.implicitHeight + 24
                        radius: 6
                        color: root.tinted(ThemeColor.primaryText, 0.04)
                        border.width: 1
                        border.color: root.tinted(ThemeColor.primaryText, 0.08)
                        RowLayout {
                            id: alignedRow
                            x: 12
                            width: parent.width - 24
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            Text {
                                text: "이번 주 일한 시간 중 목표에 이어진 시간"
                                font: Kit.font(11)
                                color: ThemeColor.secondaryText
                            }
                            Item { Layout.fillWidth: true }
                            Text {
                                textFormat: Text.PlainText
                                text: root.vm.alignedPercentText
                                font: Kit.font(15, Font.Bold)
                                color: ThemeColor.primaryText
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: root.page.alignedTotalText
                                font: Kit.font(11)
                                color: ThemeColor.secondaryText
                            }
                        }
                    }
                }

                Text {
                    objectName: "yearText"
                    visible: root.vm.yearText !== ""
                    width: parent.width
                    leftPadding: 20
                    rightPadding: 20
                    bottomPadding: 8
                    text: root.vm.yearText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Kit.font(11)
                    color: ThemeColor.tertiaryText
                    Accessible.name: "올해 한 줄, " + root.vm.yearText
                }
                Text {
                    // The year's line is written on the phone: without one the hint leads nowhere.
                    objectName: "goalsYearHint"
                    visible: root.page.showsYearHint && !root.page.editsGoals
                    width: parent.width
                    leftPadding: 20
                    rightPadding: 20
                    bottomPadding: 8
                    text: "올해를 한 줄로 적어두면 여기 맨 위에 걸려요. (폰에서 적을 수 있어요)"
                    wrapMode: Text.Wrap
                    font: Kit.font(11)
                    color: ThemeColor.tertiaryText
                }

                EmptyStateView {
                    objectName: "goalsEmpty"
                    visible: root.page.showsNoGoals
                    width: parent.width
                    height: visible ? implicitHeight + 80 : 0
                    title: "아직 올해 목표가 없어요"
                    message: "목표를 만들어 프로젝트를 이어 두면, 그 프로젝트에 쓴 시간이 여기 모여요."
                    actionTitle: "목표 만들기"
                    onAction: root.page.openCreate()
                }

                RowLayout {
                    visible: !root.page.showsNoGoals
                    width: parent.width - 20
                    spacing: 10
                    CorvelSectionTitle {
                        title: "올해 목표"
                        count: root.page.goalCount
                        horizontalPadding: 20
                    }
                    Item { Layout.fillWidth: true }
                    Row {
                        objectName: "monthLegend"
                        visible: root.page.showsLegend
                        Layout.alignment: Qt.AlignBottom
                        bottomPadding: 6
                        spacing: 8
                        Repeater {
                            model: root.page.legend
                            Row {
                                required property var modelData
                                spacing: 3
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 8
                                    height: 8
                                    radius: 4
                                    color: modelData.color
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: modelData.label
                                    font: Kit.font(10)
                                    color: ThemeColor.tertiaryText
                                }
                            }
                        }
                    }
                }
                Item { width: 1; height: 4 }
            }
        }
    }

    CorvelSheet {
        id: createSheet
        objectName: "goalCreateSheet"
        closePolicy: Popup.CloseOnEscape
        padding: 0
        focus: true
        visible: root.page.isCreatingGoal
        onClosed: root.page.cancelCreate()
        contentItem: Loader {
            focus: true
            active: root.page.draft !== null
            sourceComponent: GoalCreateSheet {
                draft: root.page.draft
                projectChoices: root.page.projectChoices
                onCancel: root.page.cancelCreate()
            }
        }
    }

    CorvelConfirmDialog {
        objectName: "goalDeleteDialog"
        title: "‘" + root.page.deleteRequestTitle + "’ 목표를 삭제할까요?"
        message: "연결된 프로젝트와 할일은 그대로 남아요."
        confirmTitle: "삭제"
        cancelTitle: "그대로 두기"
        destructive: true
        visible: root.page.deleteRequestTitle !== ""
        onAccepted: root.page.confirmDelete()
        onClosed: root.page.cancelDelete()
    }

    CorvelSheet {
        id: deadlineSheet
        objectName: "deadlineSheet"
        closePolicy: Popup.NoAutoClose
        padding: 0
        focus: true
        visible: root.page.showsDeadlineSheet
        contentItem: Loader {
            active: root.page.showsDeadlineSheet
            focus: true
            sourceComponent: DeadlineConfirmSheet {
                page: root.page
            }
        }
    }
}
