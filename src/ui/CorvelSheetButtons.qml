import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The buttons at the foot of every sheet, right-aligned: "취소" beside the main button, which
// says "추가" on a sheet that creates something and "저장" on one that edits. While the sheet
// works, a spinner stands where the main button was. Anything the sheet puts in the row (a quiet
// "삭제") goes on its left.
RowLayout {
    id: root

    // "create" or "edit".
    property string kind: "create"
    property bool canConfirm: true
    property bool busy: false
    // Names a test finds the two buttons by.
    property string cancelName: "sheetCancelButton"
    property string confirmName: "sheetConfirmButton"
    default property alias leading: leadingRow.data

    readonly property string confirmText: kind === "edit" ? "저장" : "추가"

    signal cancelled()
    signal confirmed()

    Layout.fillWidth: true
    spacing: 8

    RowLayout {
        id: leadingRow
        spacing: 8
    }
    Item { Layout.fillWidth: true }
    CorvelSecondaryButtonStyle {
        objectName: root.cancelName
        text: "취소"
        onClicked: root.cancelled()
    }
    BusyIndicator {
        visible: root.busy
        running: visible
        Layout.preferredWidth: 20
        Layout.preferredHeight: 20
    }
    CorvelPrimaryButtonStyle {
        objectName: root.confirmName
        visible: !root.busy
        enabled: root.canConfirm
        text: root.confirmText
        onClicked: root.confirmed()
    }
}
