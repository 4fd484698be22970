import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import CorvelFocus

// A modal question answered by cancel or confirm. The buttons sit in a DialogButtonBox by
// their roles, so their order is the desktop's; a destructive confirmation takes the
// destructive role and colour, any other one is the main action.
Dialog {
    id: dialog

    property string message
    property string confirmTitle: "계속하기"
    property string cancelTitle: "취소"
    property bool destructive: false

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // The text wraps at a width computed here rather than read back from the popup's content
    // item, which the popup resizes whenever its height changes.
    readonly property real dialogWidth: Math.min(380, parent ? parent.width - 40 : 380)
    width: dialogWidth
    padding: 20
    // Without a message the title sits straight above the buttons.
    topPadding: message === "" ? 0 : 8
    bottomPadding: message === "" ? 0 : 4

    background: Rectangle {
        radius: 10
        color: dialog.palette.window
        border.width: 1
        border.color: ThemeColor.controlBorder
    }

    header: Label {
        text: dialog.title
        visible: dialog.title !== ""
        font: Kit.font(15, Font.DemiBold)
        color: ThemeColor.primaryText
        elide: Text.ElideRight
        leftPadding: 20
        rightPadding: 20
        topPadding: 20
    }

    // A question without a message keeps no empty line under its title: the popup would
    // otherwise size its content from the empty label's one line.
    contentHeight: message === "" ? 0 : messageText.implicitHeight
    contentItem: Item {
        implicitHeight: dialog.message === "" ? 0 : messageText.implicitHeight
        Label {
            id: messageText
            textFormat: Text.PlainText
            width: dialog.dialogWidth - dialog.leftPadding - dialog.rightPadding
            text: dialog.message
            font: Kit.font(13)
            color: ThemeColor.secondaryText
            wrapMode: Text.Wrap
            lineHeight: 1.15
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        spacing: 8
        leftPadding: 20
        rightPadding: 20
        topPadding: 12
        bottomPadding: 16
        background: null

        CorvelSecondaryButtonStyle {
            objectName: "cancelButton"
            text: dialog.cancelTitle
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        CorvelPrimaryButtonStyle {
            objectName: "confirmButton"
            text: dialog.confirmTitle
            fill: dialog.destructive ? ThemeColor.systemRed : ThemeColor.accent
            // The dark appearance's red is light enough to be read as text, so it takes black.
            ink: dialog.destructive && !ThemeColor.isDark ? "white" : ThemeColor.onAccent
            // A destructive answer still ends the question as accepted.
            DialogButtonBox.buttonRole: dialog.destructive ? DialogButtonBox.DestructiveRole : DialogButtonBox.AcceptRole
        }
    }

    onDiscarded: dialog.accept()
}
