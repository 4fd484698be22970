import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The content of the create sheet: title, target with its unit, a project to link, and the
// model's message after a failed save. It never closes itself.
ColumnLayout {
    id: root

    required property GoalCreateDraft draft
    required property KeyedVariantRows projectChoices
    signal cancel()

    component FieldLabel: Text {
        textFormat: Text.PlainText
        Layout.bottomMargin: 5
        font: Kit.font(11)
        color: ThemeColor.secondaryText
    }
    component Field: CorvelTextField {
        font: Kit.font(13)
        placeholderTextColor: ThemeColor.tertiaryText
        color: ThemeColor.primaryText
        enabled: !root.draft.isSaving
    }

    width: 440
    spacing: 0

    // Escape is the sheet's "취소", wherever the focus is in it; not while the goal is saved.
    Keys.onEscapePressed: if (!root.draft.isSaving) root.cancel()

    Item { Layout.preferredHeight: 18 }

    ColumnLayout {
        Layout.leftMargin: 18
        Layout.rightMargin: 18
        Layout.bottomMargin: 18
        Layout.fillWidth: true
        spacing: 0

        Text {
            Layout.bottomMargin: 12
            text: root.draft.isEditing ? "목표 수정" : "새 목표"
            font: Kit.font(15, Font.Bold)
            color: ThemeColor.primaryText
        }

        FieldLabel { text: "이름" }
        Field {
            objectName: "goalTitleField"
            Layout.fillWidth: true
            focus: true
            placeholderText: "예: 하프 마라톤 완주"
            text: root.draft.title
            onTextEdited: root.draft.title = text
        }

        RowLayout {
            Layout.topMargin: 12
            Layout.fillWidth: true
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                FieldLabel { text: "목표 숫자"; Layout.bottomMargin: 0 }
                Field {
                    objectName: "goalTargetField"
                    Layout.fillWidth: true
                    placeholderText: "예: 12"
                    text: root.draft.targetText
                    onTextEdited: root.draft.targetText = text
                }
            }
            ColumnLayout {
                spacing: 5
                FieldLabel { text: "단위"; Layout.bottomMargin: 0 }
                Field {
                    objectName: "goalUnitField"
                    Layout.preferredWidth: 120
                    placeholderText: "예: 편"
                    text: root.draft.unit
                    onTextEdited: root.draft.unit = text
                }
            }
        }

        FieldLabel { Layout.topMargin: 12; text: "연결할 프로젝트"; visible: !root.draft.isEditing }
        PlainComboBox {
            id: projectPicker
            objectName: "goalProjectPicker"
            visible: !root.draft.isEditing
            Layout.fillWidth: true
            enabled: !root.draft.isSaving
            font: Kit.font(13)
            model: root.projectChoices
            textRole: "name"
            valueRole: "key"
            Component.onCompleted: currentIndex = Math.max(0, indexOfValue(root.draft.selectedProjectId))
            onActivated: root.draft.selectedProjectId = currentValue
        }

        Text {
            objectName: "goalPhoneNote"
            visible: root.draft.hasPhone && !root.draft.isEditing
            Layout.topMargin: 10
            Layout.fillWidth: true
            text: "작년을 돌아보며 다섯 걸음으로 세우는 것은 폰에서 해요. 여기서는 하나만 바로 만들어요."
            wrapMode: Text.Wrap
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }

        Text {
            textFormat: Text.PlainText
            objectName: "goalCreateError"
            Layout.topMargin: 8
            Layout.fillWidth: true
            visible: root.draft.errorMessage !== ""
            text: root.draft.errorMessage
            wrapMode: Text.Wrap
            font: Kit.font(11)
            color: ThemeColor.warningRed
        }

        RowLayout {
            Layout.topMargin: 16
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            CorvelSecondaryButtonStyle {
                objectName: "goalCreateCancel"
                controlSize: ControlSize.Small
                text: "취소"
                enabled: !root.draft.isSaving
                onClicked: root.cancel()
            }
            BusyIndicator {
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                visible: root.draft.isSaving
                running: visible
                implicitWidth: 16
                implicitHeight: 16
                padding: 0
            }
            CorvelPrimaryButtonStyle {
                objectName: "goalCreateSave"
                visible: !root.draft.isSaving
                controlSize: ControlSize.Small
                text: root.draft.isEditing ? "저장" : "추가"
                enabled: root.draft.canSave
                onClicked: root.draft.startSave()
            }
        }
    }
}
