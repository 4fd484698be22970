import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// A planned block's start and length, its to-do's done state and its removal. Every button
// hands its action to the model; the timeline closes the editor before it passes one on.
Column {
    id: root

    required property DayPlanBlockEditorModel editor

    width: 300 + 2 * 16
    padding: 16
    spacing: 14

    // Keys the fields leave unused reach here: Escape closes, Return saves while it may.
    focus: true
    Keys.onEscapePressed: root.editor.cancel()
    Keys.onReturnPressed: if (root.editor.hasChanges) root.editor.save()
    Keys.onEnterPressed: if (root.editor.hasChanges) root.editor.save()

    Label {
        width: 300
        text: root.editor.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: 2
        font: Kit.font(15, Font.Bold)
        color: ThemeColor.primaryText
    }

    Column {
        width: 300
        spacing: 10

        Row {
            spacing: 12
            Label {
                width: 32
                anchors.verticalCenter: parent.verticalCenter
                text: "시작"
                font: Kit.font(12, Font.DemiBold)
                color: ThemeColor.secondaryText
            }
            TimeStepper {
                objectName: "dayPlanEditorStart"
                hour: root.editor.startHour
                minute: root.editor.startMinuteOfHour
                onEdited: (hour, minute) => root.editor.setStart(hour, minute)
            }
        }
        Row {
            spacing: 12
            Label {
                width: 32
                anchors.verticalCenter: parent.verticalCenter
                text: "길이"
                font: Kit.font(12, Font.DemiBold)
                color: ThemeColor.secondaryText
            }
            PlainComboBox {
                objectName: "dayPlanEditorLength"
                width: 120
                font: Kit.font(13)
                model: root.editor.durationLabels
                currentIndex: root.editor.durationIndex
                onActivated: (index) => root.editor.setDurationIndex(index)
            }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "dayPlanEditorRange"
            text: root.editor.rangeText
            font: Kit.font(12, Font.DemiBold)
            color: ThemeColor.primaryText
        }
        Label {
            textFormat: Text.PlainText
            objectName: "dayPlanEditorCut"
            visible: root.editor.cutNotice !== ""
            width: 300
            wrapMode: Text.WordWrap
            text: root.editor.cutNotice
            font: Kit.font(11)
            color: ThemeColor.warningRed
        }
        Label {
            visible: root.editor.hasTodo
            text: "할일 마감도 이 시각으로 맞춰요"
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
    }

    Rectangle {
        width: 300
        height: 1
        color: ThemeColor.controlBorder
    }

    Item {
        width: 300
        height: buttons.implicitHeight

        Row {
            spacing: 8
            CorvelSecondaryButtonStyle {
                objectName: "dayPlanEditorRemove"
                controlSize: ControlSize.Small
                text: "빼기"
                ink: ThemeColor.systemRed
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: "하루 계획에서 뺀다 — 할일은 그대로 남아요"
                onClicked: root.editor.remove()
            }
            CorvelSecondaryButtonStyle {
                visible: root.editor.hasTodo
                controlSize: ControlSize.Small
                text: root.editor.isDone ? "다시 열기" : "끝냈어요"
                onClicked: root.editor.toggleDone()
            }
        }
        Row {
            id: buttons
            anchors.right: parent.right
            spacing: 8
            CorvelSecondaryButtonStyle {
                objectName: "dayPlanEditorClose"
                controlSize: ControlSize.Small
                text: "취소"
                onClicked: root.editor.cancel()
            }
            CorvelPrimaryButtonStyle {
                objectName: "dayPlanEditorSave"
                controlSize: ControlSize.Small
                text: "저장"
                enabled: root.editor.hasChanges
                onClicked: root.editor.save()
            }
        }
    }
}
