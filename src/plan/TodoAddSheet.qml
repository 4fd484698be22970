import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The new to-do form. It edits its model's draft and forwards commands; whether it may close
// and what a save does is the model's and the plan's business, so it never closes itself.
FocusScope {
    id: sheet

    required property TodoAddViewModel model

    readonly property color warningColor: ThemeColor.warningRed
    // Whether the details show; they open by themselves when the draft already holds one.
    property bool detailsOpen: model.hasDueDate || model.memo !== "" || model.statusIndex !== 0
                               || model.urgencyIndex !== 0 || model.isFocus

    implicitWidth: 420
    implicitHeight: 24 + content.implicitHeight + footerGap + buttons.implicitHeight + 24

    // The form's spacing and the room above the buttons.
    readonly property real footerGap: 16 + 4

    // The caret goes to the title once the sheet is on screen.
    function focusTitle() { titleField.forceActiveFocus() }
    function submit() {
        Qt.inputMethod.commit()
        sheet.model.save()
    }

    Component.onCompleted: Qt.callLater(sheet.focusTitle)
    Keys.onEscapePressed: sheet.model.requestClose()
    Keys.onReturnPressed: if (sheet.model.canSave) sheet.submit()
    Keys.onEnterPressed: if (sheet.model.canSave) sheet.submit()

    // Only the form scrolls when the sheet is shorter than it: the buttons stay whole below it.
    Flickable {
        id: scroller
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: buttons.top
        anchors.bottomMargin: sheet.footerGap
        contentWidth: width
        contentHeight: content.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: CorvelScrollBar {}

        ColumnLayout {
            id: content
            x: 24
            y: 24
            width: sheet.width - 48
            spacing: 16

            Text {
                text: "새 할일"
                font: Kit.font(17, Font.Bold)
                color: ThemeColor.primaryText
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16
                enabled: !sheet.model.isSaving

                Text {
                    objectName: "errorLine"
                    visible: sheet.model.errorMessage !== ""
                    Layout.fillWidth: true
                    text: sheet.model.errorMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Kit.font(11)
                    color: sheet.warningColor
                }

                TodoFormSection {
                    label: "무엇을 할까요?"
                    CorvelTitleArea {
                        id: titleField
                        objectName: "titleField"
                        Layout.fillWidth: true
                        placeholderText: "예: 치과 예약하기"
                        font: Kit.font(13)
                        text: sheet.model.title
                        onTextEdited: sheet.model.title = text
                        onAccepted: {
                            Qt.inputMethod.commit()
                            sheet.model.title = text
                            sheet.model.save()
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "titleMessage"
                        visible: sheet.model.titleMessage !== ""
                        text: sheet.model.titleMessage
                        font: Kit.font(11)
                        color: sheet.warningColor
                    }
                }

                // Everything but the title waits behind one line: most to-dos need only a title.
                CorvelDisclosure {
                    id: details
                    objectName: "detailsDisclosure"
                    Layout.fillWidth: true
                    title: "마감 · 알림 · 중요도 더 정하기"
                    expanded: sheet.detailsOpen

                    ColumnLayout {
                        width: details.width
                        spacing: 16
                        // The gap under the disclosure line.
                        Item { implicitHeight: 0 }
                        TodoFormSection {
                            label: "유형"
                            SegmentedControl {
                                objectName: "statusControl"
                                labels: ["할일", "언젠가"]
                                currentIndex: sheet.model.statusIndex
                                onActivated: index => sheet.model.statusIndex = index
                            }
                            Text {
                                visible: sheet.model.statusIndex === 1
                                Layout.fillWidth: true
                                text: "언젠가로 두면 오늘 목록에는 안 보이고 보드 '나중에' 칸에 들어가요."
                                wrapMode: Text.Wrap
                                font: Kit.font(11)
                                color: ThemeColor.secondaryText
                            }
                        }

                        TodoFormSection {
                            label: "메모"
                            TodoMemoArea {
                                placeholderText: "자세한 내용"
                                text: sheet.model.memo
                                onEdited: value => sheet.model.memo = value
                            }
                        }

                        TodoFormSection {
                            label: "마감"
                            CorvelLabeledCheckbox {
                                objectName: "dueToggle"
                                text: "마감 정하기"
                                isOn: sheet.model.hasDueDate
                                onClicked: sheet.model.hasDueDate = !sheet.model.hasDueDate
                            }
                            DayPicker {
                                objectName: "dayPicker"
                                visible: sheet.model.hasDueDate
                                year: sheet.model.due.year
                                month: sheet.model.due.month
                                day: sheet.model.due.day
                                todayYear: sheet.model.today.year
                                todayMonth: sheet.model.today.month
                                todayDay: sheet.model.today.day
                                onPicked: (y, m, d) => sheet.model.setDueDay(y, m, d)
                            }
                            CorvelLabeledCheckbox {
                                visible: sheet.model.hasDueDate
                                text: "시간 지정"
                                isOn: sheet.model.specifiesTime
                                onClicked: sheet.model.specifiesTime = !sheet.model.specifiesTime
                            }
                            TimeStepper {
                                visible: sheet.model.hasDueDate && sheet.model.specifiesTime
                                hour: sheet.model.due.hour
                                minute: sheet.model.due.minute
                                onEdited: (h, m) => sheet.model.setDueTime(h, m)
                            }
                            Rectangle {
                                visible: sheet.model.hasDueDate
                                Layout.fillWidth: true
                                Layout.topMargin: 2
                                Layout.bottomMargin: 2
                                implicitHeight: 1
                                color: ThemeColor.controlBorder
                            }
                            CorvelLabeledCheckbox {
                                objectName: "reminderToggle"
                                visible: sheet.model.hasDueDate && sheet.model.offersReminder
                                text: "알림 받기"
                                isOn: sheet.model.hasReminder
                                onClicked: sheet.model.hasReminder = !sheet.model.hasReminder
                            }
                            PlainComboBox {
                                objectName: "reminderMenu"
                                visible: sheet.model.hasDueDate && sheet.model.hasReminder
                                model: sheet.model.reminderLabels
                                currentIndex: sheet.model.reminderIndex
                                onActivated: index => sheet.model.reminderIndex = index
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "ringLine"
                                visible: sheet.model.hasDueDate && sheet.model.ringLine !== ""
                                Layout.fillWidth: true
                                text: sheet.model.ringLine
                                wrapMode: Text.Wrap
                                font: Kit.font(11)
                                color: sheet.model.ringLineIsWarning ? sheet.warningColor : ThemeColor.secondaryText
                            }
                        }

                        TodoFormSection {
                            label: "중요도"
                            SegmentedControl {
                                objectName: "urgencyControl"
                                labels: sheet.model.urgencyLabels
                                currentIndex: sheet.model.urgencyIndex
                                onActivated: index => sheet.model.urgencyIndex = index
                            }
                        }

                        TodoFormSection {
                            label: "집중"
                            visible: sheet.model.statusIndex === 0
                            RowLayout {
                                spacing: 10
                                FocusFlameButton {
                                    objectName: "flameButton"
                                    isOn: sheet.model.isFocus
                                    onClicked: sheet.model.isFocus = !sheet.model.isFocus
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: sheet.model.isFocus ? "맨 위 '지금 집중'에 올라가요." : "지금 바로 할 일이면 켜세요."
                                    wrapMode: Text.Wrap
                                    font: Kit.font(11)
                                    color: ThemeColor.secondaryText
                                }
                            }
                        }

                        TodoFormSection {
                            label: "카테고리"
                            visible: sheet.model.categories.length > 0
                            PlainComboBox {
                                objectName: "categoryMenu"
                                model: sheet.model.categoryItems
                                currentIndex: sheet.model.categoryIndex
                                onActivated: index => sheet.model.categoryIndex = index
                            }
                            Text {
                                objectName: "categoryLaterNote"
                                visible: sheet.model.fillsCategoryLater
                                text: "비워 두면 적고 나서 알아서 붙여요."
                                font: Kit.font(11)
                                color: ThemeColor.secondaryText
                            }
                        }
                    }
                }
            }
        }
    }

    CorvelSheetButtons {
        id: buttons
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        enabled: !sheet.model.isSaving
        kind: "create"
        busy: sheet.model.isSaving
        canConfirm: sheet.model.canSave
        cancelName: "closeButton"
        confirmName: "addButton"
        onCancelled: sheet.model.requestClose()
        onConfirmed: sheet.submit()
    }

    CorvelConfirmDialog {
        objectName: "discardDialog"
        title: "적던 내용을 버릴까요?"
        confirmTitle: "버릴게요"
        cancelTitle: "계속 적기"
        destructive: true
        visible: sheet.model.isConfirmingDiscard
        onAccepted: sheet.model.discard()
        onRejected: {
            sheet.model.keepEditing()
            // Back to typing where the question came from.
            sheet.focusTitle()
        }
    }
}
