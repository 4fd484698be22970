import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import CorvelFocus

// One to-do as a row of the plan's list and as a board card. It holds no state of its own and
// writes nothing: every look comes in as a property (TodoRowPresenter works the texts out) and
// every action goes out as a signal for the caller to carry out.
Item {
    id: row

    property string todoId: ""
    property string displayTitle: ""
    // [{ text, color }]: color null for the line's secondary colour.
    property var metaParts: []
    property string accessibilityLabel: ""
    property bool isCompleted: false
    property bool isActive: false
    property var urgency: null
    property var nowText: null
    // A phone reminder owns the due date: the due menu is off.
    property bool dueLocked: false
    property bool isBusy: false
    property bool hasFailedWrite: false
    property bool showsReminderHint: false
    property bool isSelecting: false
    property bool isSelected: false
    property bool isEditing: false
    property bool isPendingCompletion: false
    // Whether the caller takes flame and move actions at all.
    property bool hasFlameAction: false
    property bool showsFlameButton: false
    property bool canMoveUp: false
    property bool canMoveDown: false
    property real leadingPadding: 20
    property real trailingPadding: 20
    property bool reduceMotion: false

    signal toggled()
    signal opened()
    // "urgent", "important" or "" for none.
    signal urgencyChosen(string urgency)
    // "today", "tomorrow" or "clear".
    signal dueChosen(string choice)
    signal deleteRequested()
    signal retryRequested()
    signal selectionToggled()
    signal flameToggled()
    signal movedUp()
    signal movedDown()

    readonly property bool showsDone: isCompleted || isPendingCompletion
    // Made at the first right-click: a list makes rows as they scroll in, and a menu per row
    // would cost more than the row itself.
    property CorvelMenu contextMenu: null

    implicitWidth: 360
    implicitHeight: content.implicitHeight + 14

    function openMenu() {
        if (!contextMenu) contextMenu = menuComponent.createObject(row)
        contextMenu.popup()
    }

    function click() {
        if (isSelecting) selectionToggled()
        else opened()
    }

    Accessible.role: Accessible.ListItem
    Accessible.name: accessibilityLabel
    Accessible.onPressAction: row.click()

    Rectangle {
        anchors.fill: parent
        color: row.isSelected ? Qt.rgba(ThemeColor.accent.r, ThemeColor.accent.g, ThemeColor.accent.b, 0.10)
             : row.isEditing ? ThemeColor.accentSoft : "transparent"
    }

    // The whole padded rectangle takes clicks; the controls above it take their own.
    MouseArea {
        objectName: "rowArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton) {
                if (!row.isSelecting) row.openMenu()
                return
            }
            row.click()
        }
    }

    RowLayout {
        id: content
        x: row.leadingPadding
        y: 7
        width: row.width - row.leadingPadding - row.trailingPadding
        spacing: 10

        AbstractButton {
            id: check
            objectName: "checkControl"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            enabled: !row.isBusy
            opacity: enabled ? 1 : 0.5
            Accessible.role: Accessible.CheckBox
            Accessible.name: row.isSelecting ? (row.isSelected ? "선택 해제" : "선택")
                                             : (row.isCompleted ? "완료 취소" : "완료 표시")
            onClicked: row.isSelecting ? row.selectionToggled() : row.toggled()

            CorvelCheckbox {
                visible: !row.isSelecting
                anchors.centerIn: parent
                size: 16
                isOn: row.showsDone
                scale: row.isPendingCompletion ? 1.15 : 1.0
                Behavior on scale {
                    enabled: !row.reduceMotion
                    SpringAnimation { spring: 6; damping: 0.35; epsilon: 0.005 }
                }
            }
            // Made only while selecting, as are the reminder hint and the resend link below.
            Loader {
                active: row.isSelecting
                anchors.centerIn: parent
                sourceComponent: SymbolIcon {
                    width: 16
                    height: 16
                    name: row.isSelected ? "checkmark.circle.fill" : "circle"
                    color: row.isSelected ? ThemeColor.accent : ThemeColor.secondaryText
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3

            Text {
                objectName: "titleText"
                Layout.fillWidth: true
                text: row.displayTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                readonly property font baseFont: Kit.font(13)
                font.family: baseFont.family
                font.pointSize: baseFont.pointSize
                font.weight: baseFont.weight
                font.strikeout: row.showsDone
                color: row.showsDone ? ThemeColor.secondaryText : ThemeColor.primaryText
            }

            Row {
                id: metaRow
                objectName: "metaLine"
                visible: row.metaParts.length > 0
                Layout.fillWidth: true
                spacing: 5
                clip: true
                Repeater {
                    model: row.metaParts
                    delegate: Text {
                        required property var modelData
                        required property int index
                        width: index === row.metaParts.length - 1 ? Math.max(0, Math.min(implicitWidth, metaRow.width - x))
                                                                  : implicitWidth
                        text: modelData.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Kit.font(11)
                        color: modelData.color ? ThemeColor.legible(modelData.color) : ThemeColor.secondaryText
                    }
                }
            }

            Loader {
                active: row.showsReminderHint
                visible: active
                sourceComponent: Text {
                    text: "폰 알림은 폰에서 꺼주세요"
                    font: Kit.font(11)
                    color: ThemeColor.secondaryText
                }
            }

            // Its own accessible button: assistive tools reach the resend through it. Made only
            // for a failed write, as are the busy mark and the menu: rows come and go as the list
            // scrolls.
            Loader {
                active: row.hasFailedWrite
                visible: active
                sourceComponent: AbstractButton {
                    id: retryLink
                    objectName: "retryLink"
                    text: "안 보냈어요"
                    Accessible.role: Accessible.Button
                    Accessible.name: "다시 보내기"
                    Accessible.description: text
                    ToolTip.visible: hovered
                    ToolTip.text: "다시 보내기"
                    ToolTip.delay: 600
                    onClicked: row.retryRequested()
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: retryLink.text
                        readonly property font baseFont: Kit.font(11)
                        font.family: baseFont.family
                        font.pointSize: baseFont.pointSize
                        font.underline: true
                        color: ThemeColor.secondaryText
                    }
                }
            }
        }

        Item { Layout.minimumWidth: 8; Layout.preferredWidth: 8 }

        Loader {
            active: row.isBusy
            visible: active
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            sourceComponent: BusyIndicator { running: true }
        }

        FocusRowBadges {
            visible: !row.isCompleted
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            nowText: row.nowText
            urgency: row.urgency
        }

        AbstractButton {
            id: flame
            objectName: "flameButton"
            visible: row.showsFlameButton && row.hasFlameAction && !row.isCompleted && !row.isSelecting
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            Accessible.role: Accessible.Button
            Accessible.name: row.isActive ? "집중 끄기" : "집중 켜기"
            ToolTip.visible: hovered
            ToolTip.text: row.isActive ? "지금 집중에서 빼기" : "지금 집중에 넣기"
            ToolTip.delay: 600
            onClicked: row.flameToggled()
            SymbolIcon {
                anchors.centerIn: parent
                width: 15
                height: 15
                name: row.isActive ? "flame.fill" : "flame"
                color: row.isActive ? ThemeColor.focusGold : ThemeColor.secondaryText
            }
        }
    }

    Component {
        id: menuComponent
        CorvelMenu {
            objectName: "rowMenu"

            CorvelMenuItem {
                text: "고치기"
                onTriggered: row.opened()
            }
            CorvelMenuItem {
                readonly property bool shown: row.hasFlameAction && !row.isCompleted
                text: row.isActive ? "지금 집중에서 빼기" : "지금 집중에 넣기"
                visible: shown
                height: shown ? implicitHeight : 0
                onTriggered: row.flameToggled()
            }
            CorvelMenuSeparator {}
            CorvelMenu {
                title: "중요도"
                CorvelMenuItem { text: "없음"; onTriggered: row.urgencyChosen("") }
                CorvelMenuItem { text: "긴급"; onTriggered: row.urgencyChosen("urgent") }
                CorvelMenuItem { text: "중요"; onTriggered: row.urgencyChosen("important") }
            }
            CorvelMenu {
                id: dueMenu
                title: "마감"
                enabled: !row.dueLocked
                CorvelMenuItem { text: "오늘"; onTriggered: row.dueChosen("today") }
                CorvelMenuItem { text: "내일"; onTriggered: row.dueChosen("tomorrow") }
                CorvelMenuItem { text: "지우기"; onTriggered: row.dueChosen("clear") }
            }
            CorvelMenuSeparator {
                readonly property bool shown: row.canMoveUp || row.canMoveDown
                visible: shown
                height: shown ? implicitHeight : 0
            }
            CorvelMenuItem {
                readonly property bool shown: row.canMoveUp || row.canMoveDown
                text: "위로 옮기기"
                enabled: row.canMoveUp
                visible: shown
                height: shown ? implicitHeight : 0
                onTriggered: row.movedUp()
            }
            CorvelMenuItem {
                readonly property bool shown: row.canMoveUp || row.canMoveDown
                text: "아래로 옮기기"
                enabled: row.canMoveDown
                visible: shown
                height: shown ? implicitHeight : 0
                onTriggered: row.movedDown()
            }
            CorvelMenuSeparator {}
            CorvelMenuItem {
                text: "삭제"
                destructive: true
                onTriggered: row.deleteRequested()
            }
        }
    }
}
