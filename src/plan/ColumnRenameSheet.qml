import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The sheet that renames a category column; the name belongs to the category, so its to-dos
// follow. Open while the page names a column to rename; every way out clears that name.
CorvelSheet {
    id: sheet

    required property PlanPageModel page
    readonly property string oldName: page.renamingColumn
    readonly property bool canSave: page.canSaveRename(oldName, field.text)

    objectName: "renameSheet"
    width: 340
    closePolicy: Popup.NoAutoClose
    padding: 20
    visible: oldName !== ""
    onOpened: {
        field.text = sheet.oldName
        field.forceActiveFocus()
    }
    onClosed: sheet.page.cancelRename()

    // Escape leaves the name as it was, wherever the focus is in the sheet.
    Shortcut {
        sequence: "Escape"
        enabled: sheet.visible
        onActivated: sheet.page.cancelRename()
    }

    function submit() {
        if (sheet.canSave)
            sheet.page.submitRename(field.text)
    }

    contentItem: ColumnLayout {
        spacing: 14

        Text {
            text: "칸 이름 바꾸기"
            font: Kit.font(13, Font.DemiBold)
            color: ThemeColor.primaryText
        }
        Text {
            text: "이 칸에 담긴 할일도 같이 따라가요."
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
        CorvelTextField {
            id: field
            objectName: "renameField"
            Layout.fillWidth: true
            font: Kit.font(13)
            onAccepted: {
                Qt.inputMethod.commit()
                sheet.submit()
            }
        }
        CorvelSheetButtons {
            kind: "edit"
            canConfirm: sheet.canSave
            cancelName: "renameCancelButton"
            confirmName: "renameSaveButton"
            onCancelled: sheet.page.cancelRename()
            onConfirmed: sheet.submit()
        }
    }
}
