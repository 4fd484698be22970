import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The form that changes or deletes one to-do, as a sheet or as the plan's inspector pane. It
// loads the server's copy when it appears, edits its model's draft and forwards commands; it
// never closes itself.
FocusScope {
    id: sheet

    required property TodoEditViewModel model
    property bool isInspector: false
    // { isOn, order } (order 0 when unknown), or null: no focus section.
    property var focusControl: null
    // The presenter wants another to-do here: a change to true asks to close.
    property bool wantsSwitch: false

    signal focusToggled()
    // The user chose to stay on this to-do.
    signal cancelSwitch()

    readonly property color warningColor: ThemeColor.warningRed
    readonly property real inset: isInspector ? 20 : 24
    readonly property bool isBusy: model.isSaving || model.isDeleting

    implicitWidth: isInspector ? 320 : 420
    implicitHeight: content.implicitHeight + 2 * inset

    onWantsSwitchChanged: if (wantsSwitch) model.requestClose()
    Component.onCompleted: model.load()
    Keys.onEscapePressed: model.requestClose()

    function submit() {
        Qt.inputMethod.commit()
        sheet.model.save()
    }

    Rectangle {
        anchors.fill: parent
        color: ThemeColor.windowBackground
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: sheet.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: CorvelScrollBar {}

        ColumnLayout {
            id: content
            x: sheet.inset
            y: sheet.inset
            width: scroller.width - 2 * sheet.inset
            spacing: 16

            Text {
                text: "할일 고치기"
                font: Kit.font(16, Font.Bold)
                color: ThemeColor.primaryText
            }

            // Loading: placeholders where the fields will be.
            ColumnLayout {
                objectName: "loadingBody"
                visible: sheet.model.status.isLoading
                Layout.fillWidth: true
                spacing: 12
                SkeletonBar { Layout.fillWidth: true; Layout.preferredHeight: 34 }
                SkeletonBar { Layout.fillWidth: true; Layout.preferredHeight: 34 }
                SkeletonBar { Layout.fillWidth: true; Layout.preferredHeight: 34 }
                SkeletonBar { Layout.fillWidth: true; Layout.preferredHeight: 34 }
                CorvelSheetButtons {
                    kind: "edit"
                    canConfirm: false
                    onCancelled: sheet.model.requestClose()
                }
            }

            ColumnLayout {
                objectName: "failedBody"
                visible: sheet.model.status.isFailed
                Layout.fillWidth: true
                spacing: 14
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: sheet.model.status.message
                    wrapMode: Text.Wrap
                    font: Kit.font(13)
                    color: ThemeColor.secondaryText
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    CorvelPrimaryButtonStyle {
                        visible: sheet.model.isMissingOnServer
                        text: "목록 새로 고치기"
                        onClicked: sheet.model.refreshList()
                    }
                    CorvelSecondaryButtonStyle {
                        visible: !sheet.model.isMissingOnServer
                        text: "닫기"
                        onClicked: sheet.model.close()
                    }
                    CorvelPrimaryButtonStyle {
                        visible: !sheet.model.isMissingOnServer
                        text: "다시 시도"
                        onClicked: sheet.model.load()
                    }
                }
            }

            ColumnLayout {
                objectName: "form"
                visible: sheet.model.status.isLoaded
                Layout.fillWidth: true
                spacing: 16
                enabled: !sheet.isBusy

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
                    // Wraps, so a long title shows whole.
                    CorvelTitleArea {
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
                        visible: sheet.model.titleMessage !== ""
                        text: sheet.model.titleMessage
                        font: Kit.font(11)
                        color: sheet.warningColor
                    }
                }

                TodoFormSection {
                    label: "메모"
                    TodoMemoArea {
                        placeholderText: "메모 추가"
                        text: sheet.model.memo
                        onEdited: value => sheet.model.memo = value
                    }
                }

                TodoFormSection {
                    label: "마감일"
                    enabled: !sheet.model.hasPhoneReminder
                    CorvelLabeledCheckbox {
                        text: "마감일 정하기"
                        isOn: sheet.model.hasDueDate
                        onClicked: sheet.model.hasDueDate = !sheet.model.hasDueDate
                    }
                    DayPicker {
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
                    Text {
                        visible: sheet.model.hasPhoneReminder
                        Layout.fillWidth: true
                        text: "알림이 걸려 있어 마감은 폰에서 바꿔주세요."
                        wrapMode: Text.Wrap
                        font: Kit.font(11)
                        color: ThemeColor.secondaryText
                    }
                }

                ColumnLayout {
                    visible: sheet.model.reminderText !== ""
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        text: sheet.model.reminderText
                        font: Kit.font(13)
                        color: ThemeColor.primaryText
                    }
                    Text {
                        text: "알림 시각은 폰에서 정해요."
                        font: Kit.font(11)
                        color: ThemeColor.secondaryText
                    }
                }

                TodoFormSection {
                    label: "중요도"
                    SegmentedControl {
                        Layout.fillWidth: true
                        labels: sheet.model.urgencyLabels
                        currentIndex: sheet.model.urgencyIndex
                        onActivated: index => sheet.model.urgencyIndex = index
                    }
                }

                TodoFormSection {
                    label: "집중"
                    visible: sheet.focusControl !== null
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        FocusFlameButton {
                            isOn: sheet.focusControl ? sheet.focusControl.isOn : false
                            onClicked: sheet.focusToggled()
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: sheet.focusControl ? sheet.model.focusStatusText(sheet.focusControl.isOn,
                                                                                  sheet.focusControl.order) : ""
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
                        Layout.fillWidth: true
                        model: sheet.model.categoryItems
                        currentIndex: sheet.model.categoryIndex
                        onActivated: index => sheet.model.categoryIndex = index
                    }
                }

                TodoFormSection {
                    label: "목표"
                    visible: sheet.model.hasGoalsRepository
                    Text {
                        visible: sheet.model.goalsLoadFailed
                        text: "목표를 불러오지 못했어요"
                        font: Kit.font(11)
                        color: ThemeColor.secondaryText
                    }
                    PlainComboBox {
                        visible: !sheet.model.goalsLoadFailed
                        Layout.fillWidth: true
                        enabled: sheet.model.goalItems.length > 1
                        model: sheet.model.goalItems
                        currentIndex: sheet.model.goalIndex
                        onActivated: index => sheet.model.goalIndex = index
                    }
                }

                CorvelSheetButtons {
                    Layout.topMargin: 4
                    kind: "edit"
                    busy: sheet.isBusy
                    canConfirm: sheet.model.canSave
                    cancelName: "closeButton"
                    confirmName: "saveButton"
                    onCancelled: sheet.model.requestClose()
                    onConfirmed: sheet.submit()

                    AbstractButton {
                        objectName: "deleteButton"
                        text: "삭제"
                        onClicked: sheet.model.requestDelete()
                        contentItem: Text {
                            textFormat: Text.PlainText
                            text: parent.text
                            font: Kit.font(13)
                            color: ThemeColor.systemRed
                        }
                    }
                }
            }
        }
    }

    CorvelConfirmDialog {
        objectName: "deleteDialog"
        title: "이 할일을 삭제할까요?"
        message: sheet.model.hasPhone ? "지우면 폰에서도 사라져요." : "지우면 되돌릴 수 없어요."
        confirmTitle: "삭제"
        cancelTitle: "그대로 두기"
        destructive: true
        visible: sheet.model.isConfirmingDelete
        onAccepted: sheet.model.deleteTodo()
        onRejected: sheet.model.isConfirmingDelete = false
    }

    CorvelConfirmDialog {
        objectName: "discardDialog"
        title: "고친 내용을 버릴까요?"
        confirmTitle: "버릴게요"
        cancelTitle: "계속 고치기"
        destructive: true
        visible: sheet.model.isConfirmingDiscard
        onAccepted: sheet.model.discard()
        onRejected: {
            sheet.model.isConfirmingDiscard = false
            sheet.cancelSwitch()
        }
    }
}
