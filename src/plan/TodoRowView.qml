import QtQuick
import QtQuick.Controls.Basic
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
    // Made while the backend could not be reached: shown as made, sent on its return.
    property bool isWaiting: false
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

    // Placed by hand, not by a layout: a layout sizes a wrapped title only when it is polished,
    // after a list has already placed the rows around a new one. Every size here follows from
    // the row's width at once, so a row is as tall as its title from the first frame.
    readonly property real checkSize: 20
    readonly property real gap: 10
    // What stands after the title: a spacer, then the busy mark, the badges and the flame.
    readonly property bool showsFlame: showsFlameButton && hasFlameAction && !isCompleted && !isSelecting
    readonly property real trailingWidth: 8 + (isBusy ? 16 + gap : 0)
                                          + (!isCompleted && badges.reservedWidth > 0 ? badges.reservedWidth + gap : 0)
                                          + (showsFlame ? 20 + gap : 0)
    readonly property real textX: leadingPadding + checkSize + gap
    readonly property real textWidth: Math.max(0, width - textX - trailingPadding - trailingWidth)
    // The lines under the title: each known before layout.
    readonly property real metaHeight: metaParts.length > 0 ? lineMetrics.height + 3 : 0
    readonly property real hintHeight: hint.active ? hint.implicitHeight + 3 : 0
    readonly property real retryHeight: retry.active ? retry.implicitHeight + 3 : 0
    FontMetrics { id: lineMetrics; font: Kit.font(11) }

    implicitWidth: 360
    implicitHeight: Math.max(checkSize, title.implicitHeight + metaHeight + hintHeight + retryHeight) + 14

    AbstractButton {
        id: check
        objectName: "checkControl"
        x: row.leadingPadding
        y: 7
        width: row.checkSize
        height: row.checkSize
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

    // A long title shows its first three lines here; the inspector shows it whole.
    Text {
        id: title
        objectName: "titleText"
        x: row.textX
        y: 7
        width: row.textWidth
        text: row.displayTitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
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
        x: row.textX
        y: title.y + title.implicitHeight + 3
        width: row.textWidth
        height: lineMetrics.height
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
        id: hint
        active: row.showsReminderHint
        visible: active
        x: row.textX
        y: title.y + title.implicitHeight + row.metaHeight + 3
        sourceComponent: Text {
            text: "폰 알림은 폰에서 꺼주세요"
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
    }

    // Its own accessible button: assistive tools reach the resend through it. Made only for a
    // failed or waiting write, as are the busy mark and the menu: rows come and go as the list scrolls.
    Loader {
        id: retry
        active: row.hasFailedWrite || row.isWaiting
        visible: active
        x: row.textX
        y: title.y + title.implicitHeight + row.metaHeight + row.hintHeight + 3
        sourceComponent: AbstractButton {
            id: retryLink
            objectName: "retryLink"
            text: row.hasFailedWrite ? "안 보냈어요" : "연결되면 보내요"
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

    Row {
        anchors.right: parent.right
        anchors.rightMargin: row.trailingPadding
        y: 7
        height: row.checkSize
        spacing: row.gap

        Loader {
            active: row.isBusy
            visible: active
            width: 16
            height: 16
            sourceComponent: BusyIndicator { running: true }
        }

        FocusRowBadges {
            id: badges
            visible: !row.isCompleted
            anchors.verticalCenter: parent.verticalCenter
            nowText: row.nowText
            urgency: row.urgency
        }

        AbstractButton {
            id: flame
            objectName: "flameButton"
            visible: row.showsFlame
            width: 20
            height: 20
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
