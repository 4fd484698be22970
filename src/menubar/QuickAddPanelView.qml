import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The quick-add field: Return adds the typed title to the focus list and, once it is added,
// asks to close; a failed add keeps the text and says under it why it was not saved. Signed out,
// a one-line notice with "닫기".
Item {
    id: root

    required property MenuBarFocusViewModel model
    // The sign-in state when the panel was built; not followed afterwards.
    property bool isSignedIn: true
    property int addTicket: -1
    // What went wrong with this panel's last add; empty once the user types again.
    property string failure: ""
    readonly property Item field: input

    signal dismissed()

    function submit() {
        root.failure = ""
        root.addTicket = root.model.submitTitle(input.text)
    }

    implicitWidth: 480
    implicitHeight: root.isSignedIn ? fieldRow.height + (failureText.visible ? failureText.implicitHeight + 10 : 0)
                                    : signedOutRow.implicitHeight + 28

    Connections {
        target: root.model
        function onAddFinished(ticket, created) {
            if (ticket !== root.addTicket) return
            if (!created) {
                // A refused add sets the model's notice; blanks are refused without one.
                if (input.text.trim() !== "") root.failure = root.model.notice
                return
            }
            input.text = ""
            root.dismissed()
        }
    }

    // The window is the field: nothing around it, so no box of another colour shows where the
    // desktop draws no see-through corners.
    Item {
        id: fieldRow
        visible: root.isSignedIn
        width: root.width
        height: 52

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 14
            spacing: 10

            CorvelCheckbox { isOn: false; size: 16 }

            CorvelTextField {
                id: input
                objectName: "quickAddInput"
                Layout.fillWidth: true
                placeholderText: "지금 집중할 일을 적어 주세요"
                font: Kit.font(15)
                enabled: !root.model.isAdding
                background: null
                leftPadding: 0
                rightPadding: 0
                focus: true
                Component.onCompleted: forceActiveFocus()
                onAccepted: root.submit()
                onTextEdited: root.failure = ""
                Keys.onEscapePressed: root.dismissed()
            }

            BusyIndicator {
                visible: root.model.isAdding
                running: visible
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
            }

            Rectangle {
                visible: !root.model.isAdding
                implicitWidth: hint.implicitWidth + 10
                implicitHeight: hint.implicitHeight + 2
                radius: 3
                color: "transparent"
                border.width: 1
                border.color: ThemeColor.controlBorder
                Text {
                    id: hint
                    anchors.centerIn: parent
                    text: "↵ 적기"
                    font: Kit.font(11)
                    color: ThemeColor.secondaryText
                }
            }
        }
    }

    Text {
        id: failureText
        objectName: "quickAddFailure"
        visible: root.isSignedIn && root.failure !== ""
        x: 16
        y: fieldRow.height
        width: root.width - 32
        text: root.failure
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Kit.font(12)
        color: ThemeColor.systemRed
    }

    RowLayout {
        id: signedOutRow
        visible: !root.isSignedIn
        x: 14
        y: 14
        width: root.width - 28

        Text {
            Layout.fillWidth: true
            text: "로그인하면 할일을 적을 수 있어요"
            font: Kit.font(13)
            color: ThemeColor.secondaryText
        }
        AbstractButton {
            objectName: "quickAddClose"
            background: null
            contentItem: Text {
                text: "닫기"
                font: Kit.font(11, Font.DemiBold)
                color: ThemeColor.secondaryText
            }
            onClicked: root.dismissed()
        }
    }
}
