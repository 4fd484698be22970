import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The project editor: the content of the projects page's sheet. It checks only the name and
// hands everything back as typed; the page decides what to store and closes the sheet.
Pane {
    id: editor

    required property ProjectEditorDraft draft
    // The most the sheet may take: past it the fields scroll between the title and the buttons.
    property real maximumHeight: Infinity
    // The backend's AI reads the area description; without one the hint would promise nothing.
    property bool areaReadByAI: true

    width: 460
    implicitWidth: 460
    implicitHeight: Math.min(contentHeight + topPadding + bottomPadding, maximumHeight)
    padding: 24
    // The sheet around it draws the rounded surface.
    background: null
    focus: true

    // Escape is the sheet's "취소", wherever the focus is in it.
    Keys.onEscapePressed: editor.draft.cancel()

    ColumnLayout {
        width: editor.availableWidth
        height: Math.min(implicitHeight, editor.maximumHeight - editor.topPadding - editor.bottomPadding)
        spacing: 18

        Label {
            textFormat: Text.PlainText
            text: editor.draft.title
            font.pixelSize: 16
            font.weight: Font.Bold
            color: ThemeColor.primaryText
        }

        Flickable {
            id: fieldsView
            objectName: "editorFields"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: fields.implicitHeight
            Layout.minimumHeight: Math.min(120, fields.implicitHeight)
            contentWidth: width
            contentHeight: fields.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: contentHeight > height
            ScrollBar.vertical: CorvelScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: fields
                width: fieldsView.width
                spacing: 18

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label { text: "이름"; font.pixelSize: 11; color: ThemeColor.secondaryText }
                    CorvelTextField {
                        objectName: "nameField"
                        Layout.fillWidth: true
                        focus: true
                        Layout.preferredWidth: 1
                        placeholderText: "예: 영상 편집"
                        text: editor.draft.name
                        onTextEdited: editor.draft.name = text
                        // Return is the sheet's "저장", the syllable still composing included.
                        onAccepted: {
                            editor.draft.name = text
                            editor.draft.save()
                        }
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "nameError"
                        visible: editor.draft.nameError !== ""
                        text: editor.draft.nameError
                        font.pixelSize: 11
                        color: ThemeColor.systemRed
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label { text: "목표"; font.pixelSize: 11; color: ThemeColor.secondaryText }
                    PlainComboBox {
                        Layout.fillWidth: true
                        model: editor.draft.goalChoices
                        currentIndex: editor.draft.goalIndex
                        onActivated: index => editor.draft.goalIndex = index
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label { text: "영역 설명"; font.pixelSize: 11; color: ThemeColor.secondaryText }
                    TextArea {
                        id: areaField
                        objectName: "areaField"
                        color: ThemeColor.primaryText
                        placeholderTextColor: ThemeColor.tertiaryText
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        background: Rectangle {
                            color: ThemeColor.windowBackground
                            border.width: 1
                            border.color: ThemeColor.controlBorder
                            radius: 4
                        }
                        Layout.minimumHeight: 2 * font.pixelSize * 1.5 + topPadding + bottomPadding
                        Layout.maximumHeight: 4 * font.pixelSize * 1.5 + topPadding + bottomPadding
                        wrapMode: TextEdit.Wrap
                        placeholderText: "예: 앱 개발 — 기능 구현과 디버깅. 강의 자료는 아님"
                        text: editor.draft.areaDescription
                        onTextChanged: editor.draft.areaDescription = text
                        CompositionGuard { field: areaField }
                    }
                    Label {
                        objectName: "areaHint"
                        visible: editor.areaReadByAI
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: "비슷한 이름의 작업을 가를 때 AI가 이 설명을 봐요. \"무엇이 아닌지\"까지 적으면 더 정확해져요."
                        font.pixelSize: 10
                        color: ThemeColor.tertiaryText
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label { text: "색"; font.pixelSize: 11; color: ThemeColor.secondaryText }
                    Row {
                        spacing: 10
                        Repeater {
                            model: editor.draft.palette
                            delegate: Rectangle {
                                required property string modelData
                                objectName: "swatch-" + modelData
                                readonly property bool ringed: editor.draft.colorHex === modelData
                                width: 24
                                height: 24
                                radius: 12
                                color: ThemeColor.colorFromHex(modelData)
                                Accessible.name: modelData
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 12
                                    color: "transparent"
                                    border.width: parent.ringed ? 2 : 0
                                    border.color: ThemeColor.primaryText
                                }
                                TapHandler { onTapped: editor.draft.colorHex = parent.modelData }
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        Label { text: "분류 규칙"; font.pixelSize: 11; color: ThemeColor.secondaryText }
                        Item { Layout.fillWidth: true }
                        AbstractButton {
                            objectName: "addRuleButton"
                            onClicked: editor.draft.addRule()
                            contentItem: Label { text: "규칙 추가"; font.pixelSize: 11; color: ThemeColor.accentText }
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: "아래 조건 중 하나라도 맞으면 이 프로젝트로 분류해요."
                        font.pixelSize: 10
                        color: ThemeColor.tertiaryText
                    }
                    Label {
                        visible: ruleRepeater.count === 0
                        topPadding: 6
                        bottomPadding: 6
                        text: "아직 규칙이 없어요"
                        font.pixelSize: 11
                        color: ThemeColor.tertiaryText
                    }
                    Column {
                        Layout.fillWidth: true
                        visible: ruleRepeater.count > 0
                        spacing: 6
                        Repeater {
                            id: ruleRepeater
                            model: editor.draft.rules
                            delegate: RowLayout {
                                required property string ruleId
                                required property int fieldIndex
                                required property string pattern
                                width: parent.width
                                spacing: 8
                                PlainComboBox {
                                    Layout.preferredWidth: 110
                                    model: ["앱 이름", "창 제목", "URL"]
                                    currentIndex: parent.fieldIndex
                                    onActivated: index => editor.draft.setRuleField(parent.ruleId, index)
                                }
                                CorvelTextField {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    placeholderText: "포함할 문구"
                                    text: parent.pattern
                                    onTextEdited: editor.draft.setRulePattern(parent.ruleId, text)
                                }
                                AbstractButton {
                                    implicitWidth: 18
                                    implicitHeight: 18
                                    Accessible.name: "규칙 지우기"
                                    onClicked: editor.draft.removeRule(parent.ruleId)
                                    contentItem: SymbolIcon { name: "minus.circle"; color: ThemeColor.secondaryText }
                                }
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            CorvelSecondaryButtonStyle {
                objectName: "cancelButton"
                text: "취소"
                onClicked: editor.draft.cancel()
            }
            CorvelPrimaryButtonStyle {
                objectName: "saveButton"
                text: editor.draft.isNew ? "추가" : "저장"
                onClicked: editor.draft.save()
            }
        }
    }
}
