import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The tray panel: today's time, warnings, the focus list, the plan line, the current work,
// today's projects and the actions. One column 340 wide; a section without content takes no
// room. Everything shown comes from the model.
Item {
    id: root

    required property MenuBarViewModel model
    readonly property MenuBarCurrentWork work: root.model.currentWork

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 28

    // A plain row button: the whole row takes the click.
    component RowButton: AbstractButton {
        id: rowButton
        property string hint: ""
        Layout.fillWidth: true
        implicitHeight: 28
        leftPadding: 8
        rightPadding: 8
        background: Rectangle {
            radius: 5
            color: rowButton.hovered ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.06)
                                     : "transparent"
        }
        contentItem: RowLayout {
            spacing: 6
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: rowButton.text
                font: Kit.font(13)
                color: ThemeColor.primaryText
            }
            Text {
                textFormat: Text.PlainText
                visible: rowButton.hint !== ""
                text: rowButton.hint
                font: Kit.font(11)
                color: ThemeColor.tertiaryText
            }
        }
    }

    component LinkButton: AbstractButton {
        id: link
        property color ink: ThemeColor.accentText
        property int weight: Font.Normal
        background: null
        padding: 0
        contentItem: Text {
            textFormat: Text.PlainText
            text: link.text
            font: Kit.font(11, link.weight)
            color: link.ink
            opacity: link.down ? 0.6 : 1
        }
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.1)
    }

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: root.width - 28
        spacing: 12

        // Header
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Text {
                textFormat: Text.PlainText
                objectName: "headerTitle"
                Layout.fillWidth: true
                text: root.model.headerTitle
                font: Kit.font(15, Font.DemiBold)
                color: ThemeColor.primaryText
                wrapMode: Text.WordWrap
            }
            Text {
                textFormat: Text.PlainText
                objectName: "uploadNotice"
                visible: root.model.uploadNotice !== ""
                Layout.fillWidth: true
                text: root.model.uploadNotice
                font: Kit.font(11)
                color: ThemeColor.secondaryText
                wrapMode: Text.WordWrap
            }
            LinkButton {
                objectName: "uploadNowButton"
                visible: root.model.canUploadNow
                text: "지금 올리기"
                onClicked: root.model.uploadNow()
            }
        }

        // Permission warning
        RowLayout {
            objectName: "permissionWarning"
            visible: root.model.permissionWarning !== ""
            spacing: 6
            SymbolIcon {
                Layout.preferredWidth: 13
                Layout.preferredHeight: 13
                name: "exclamationmark.triangle.fill"
                color: ThemeColor.reviewAmber
            }
            ColumnLayout {
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    text: root.model.permissionWarning
                    font: Kit.font(11, Font.Bold)
                    color: ThemeColor.reviewAmber
                }
                LinkButton {
                    objectName: "permissionButton"
                    text: "권한 켜러 가기"
                    ink: ThemeColor.reviewAmber
                    onClicked: root.model.openPermissionSettings()
                }
            }
        }

        // AI notice
        ColumnLayout {
            objectName: "aiNotice"
            visible: root.model.aiNotice !== ""
            Layout.fillWidth: true
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                SymbolIcon {
                    Layout.preferredWidth: 12
                    Layout.preferredHeight: 12
                    name: root.model.aiNotice === "noConnection" ? "sparkles" : "exclamationmark.triangle.fill"
                    color: root.model.aiNotice === "noConnection" ? ThemeColor.secondaryText : ThemeColor.reviewAmber
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1
                    Text {
                        visible: root.model.aiNotice !== "noConnection"
                        text: "AI가 멈춰 있어요"
                        font: Kit.font(11, Font.Bold)
                        color: ThemeColor.reviewAmber
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: root.model.aiNoticeMessage
                        font: Kit.font(11)
                        color: ThemeColor.secondaryText
                        wrapMode: Text.WordWrap
                    }
                }
                LinkButton {
                    objectName: "aiButton"
                    text: root.model.aiNoticeButton
                    weight: root.model.aiNotice === "noConnection" ? Font.Normal : Font.DemiBold
                    onClicked: root.model.aiNoticeAction()
                }
            }
            Text {
                objectName: "aiStartError"
                visible: root.model.aiStartError !== ""
                Layout.fillWidth: true
                text: root.model.aiStartError
                textFormat: Text.PlainText
                font: Kit.font(11)
                color: ThemeColor.systemRed
                wrapMode: Text.WordWrap
            }
        }

        MenuBarFocusList {
            objectName: "focusList"
            Layout.fillWidth: true
            model: root.model.focus
            nowTodoId: root.model.nowTodoId
            nowElapsed: root.model.nowElapsed
        }

        // Plan line
        AbstractButton {
            id: planLine
            objectName: "planLine"
            visible: root.model.planText !== ""
            Layout.fillWidth: true
            background: null
            ToolTip.text: "할일 탭 열기"
            ToolTip.visible: hovered
            ToolTip.delay: 800
            contentItem: RowLayout {
                spacing: 6
                SymbolIcon {
                    Layout.preferredWidth: 12
                    Layout.preferredHeight: 12
                    name: "checklist"
                    color: ThemeColor.secondaryText
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: root.model.planText
                    font: Kit.font(13)
                    color: ThemeColor.primaryText
                    elide: Text.ElideRight
                }
                SymbolIcon {
                    Layout.preferredWidth: 10
                    Layout.preferredHeight: 10
                    name: "chevron.right"
                    color: ThemeColor.tertiaryText
                }
            }
            onClicked: root.model.openPlan()
        }
        Divider { visible: planLine.visible }

        // Current work
        RowLayout {
            id: currentWork
            objectName: "currentWork"
            visible: root.model.showsCurrentWork
            Layout.fillWidth: true
            spacing: 8

            Rectangle {
                Layout.preferredWidth: 3
                Layout.fillHeight: true
                Layout.minimumHeight: 28
                radius: 2
                color: root.model.currentWorkColor
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Text {
                    objectName: "currentWorkTitle"
                    Layout.fillWidth: true
                    text: root.model.currentWorkFirstLine
                    textFormat: Text.PlainText
                    font: Kit.font(13, Font.Medium)
                    color: ThemeColor.primaryText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                TabularText {
                    objectName: "currentWorkDetail"
                    Layout.fillWidth: true
                    text: root.model.currentWorkDetail
                    font: Kit.font(11)
                    color: ThemeColor.secondaryText
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 2
                CorvelSecondaryButtonStyle {
                    objectName: "addWorkButton"
                    visible: root.work.canAddMatched
                    controlSize: ControlSize.Small
                    text: "＋할일"
                    onClicked: root.work.addMatched()
                }
                BusyIndicator {
                    visible: root.work.isAddingTodo
                    running: visible
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                }
                Text {
                    textFormat: Text.PlainText
                    visible: root.work.addTodoError !== ""
                    text: root.work.addTodoError
                    font: Kit.font(10.5)
                    color: ThemeColor.systemRed
                }
            }
        }
        Divider { visible: currentWork.visible }

        // Today's projects
        Column {
            objectName: "projects"
            Layout.fillWidth: true
            spacing: 6
            visible: root.model.projects.count > 0

            Repeater {
                model: root.model.projects
                delegate: RowLayout {
                    required property string name
                    required property string duration
                    required property color dotColor
                    width: parent.width
                    spacing: 7
                    Rectangle {
                        Layout.preferredWidth: 7
                        Layout.preferredHeight: 7
                        radius: 3.5
                        color: dotColor
                    }
                    Text {
                        Layout.fillWidth: true
                        text: name
                        textFormat: Text.PlainText
                        font: Kit.font(13)
                        color: ThemeColor.primaryText
                        elide: Text.ElideRight
                    }
                    TabularText {
                        text: duration
                        font: Kit.font(13)
                        color: ThemeColor.secondaryText
                    }
                }
            }
        }
        Text {
            objectName: "projectsEmpty"
            visible: root.model.projects.count === 0
            Layout.fillWidth: true
            text: "조금만 쓰면 여기에 오늘 시간이 어디로 갔는지 보여요"
            font: Kit.font(11)
            color: ThemeColor.secondaryText
            wrapMode: Text.WordWrap
        }

        CorvelPrimaryButtonStyle {
            objectName: "resumeButton"
            visible: root.model.isPaused
            controlSize: ControlSize.Small
            text: "다시 시작"
            onClicked: root.model.resumeCollection()
        }

        Divider {}

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            // The waiting records' notice at the top already tells of an upload that found no
            // connection; a session or certificate the backend refused is said here too.
            Text {
                objectName: "lastError"
                visible: root.model.showsLastError
                Layout.fillWidth: true
                Layout.bottomMargin: 6
                text: root.model.lastErrorMessage
                textFormat: Text.PlainText
                font: Kit.font(10.5)
                color: ThemeColor.secondaryText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            RowButton { objectName: "widgetModeButton"; text: "위젯 모드로 보기"; hint: "Ctrl+Alt+M"; onClicked: root.model.toggleWidgetMode() }
            RowButton { objectName: "dayPlanButton"; text: "하루 계획 열기"; onClicked: root.model.openDayPlan() }
            RowButton { objectName: "dashboardButton"; text: "대시보드 열기"; hint: "Ctrl+O"; onClicked: root.model.openDashboard() }
            RowButton { objectName: "settingsButton"; text: "설정"; hint: "Ctrl+,"; onClicked: root.model.openSettings() }
        }
    }
}
