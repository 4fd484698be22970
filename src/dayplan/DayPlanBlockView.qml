import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// One planned block on the day timeline, on the page's fixed dark palette. A drag moves it and a drag on its bottom strip
// resizes it, both in half-hour steps the model snaps; a click opens its editor beside it; the
// right button opens its menu. It shows the live place during a gesture and writes nothing.
Item {
    id: block

    required property DayPlanTimelineModel timeline
    required property string key
    required property real rowX
    required property real rowY
    required property real rowWidth
    required property real rowHeight
    required property string text
    required property string detail
    required property bool showsDetail
    required property bool hasTodo
    required property bool isDone
    required property bool isActive
    required property bool isHot
    required property bool isMarked
    required property bool isEditing

    readonly property color accent: "#E8B75C"
    readonly property font titleFont: {
        const f = Kit.font(12, Font.DemiBold)
        f.strikeout = block.isDone
        return f
    }
    function tinted(color, opacity) { return Qt.rgba(color.r, color.g, color.b, opacity) }

    objectName: "dayPlanBlock-" + key
    x: rowX
    y: rowY
    width: rowWidth
    height: rowHeight
    z: isActive ? 2 : 1

    // Moves. A press that travels 4 points is a drag, anything less a click; the area keeps its
    // grab, so the scroll view never takes a block's drag (wheel and scroll bar still scroll).
    // Mouse areas rather than drag handlers: in Qt 6.4 a scroll view drops a drag handler's
    // grab on the first move.
    MouseArea {
        id: moveArea
        property real pressY: 0
        property bool dragging: false
        property bool dragged: false
        objectName: "dayPlanBlockMove"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        preventStealing: true
        onPressed: (mouse) => {
            if (mouse.button !== Qt.LeftButton) return
            pressY = mapToItem(null, mouse.x, mouse.y).y
            dragging = false
            dragged = false
        }
        onPositionChanged: (mouse) => {
            if (!(pressedButtons & Qt.LeftButton)) return
            const dy = mapToItem(null, mouse.x, mouse.y).y - pressY
            if (!dragging && Math.abs(dy) > 4) {
                dragging = true
                dragged = true
            }
            if (dragging) block.timeline.moveChanged(block.key, dy)
        }
        onReleased: (mouse) => {
            if (mouse.button === Qt.LeftButton && dragging) {
                dragging = false
                block.timeline.moveEnded(block.key)
            }
        }
        onCanceled: {
            if (dragging) {
                dragging = false
                block.timeline.moveEnded(block.key)
            }
        }
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) {
                menuLoader.active = true
                menuLoader.item.popup(mouse.x, mouse.y)
            }
            else if (!dragged) block.timeline.beginEditing(block.key)
        }
    }

    // The lifted look while a gesture holds the block.
    Rectangle {
        visible: block.isActive
        x: 0
        y: 2
        width: parent.width
        height: parent.height
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.35)
        opacity: 0.6
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 6
        clip: true
        color: block.isDone ? "#242428" : block.tinted(block.accent, block.isHot ? 0.24 : 0.16)
        border.width: block.isMarked ? 1.5 : 1
        border.color: block.isMarked ? block.accent
                                     : block.isDone ? "#3A3A3C" : block.tinted(block.accent, 0.7)

        // The leading mark: the to-do's check box, or a plain circle for a block without one.
        AbstractButton {
            id: check
            objectName: "dayPlanBlockCheck"
            visible: block.hasTodo
            x: 7
            y: block.showsDetail ? 5 : 4
            width: 14
            height: 14
            Accessible.name: block.isDone ? "다시 열기" : "끝냈어요"
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: Accessible.name
            onClicked: block.timeline.toggleDone(block.key)
            contentItem: SymbolIcon {
                name: block.isDone ? "checkmark.square.fill" : "square"
                weight: Font.DemiBold
                color: block.isDone ? "#636366" : block.accent
            }
        }
        SymbolIcon {
            visible: !block.hasTodo
            x: 7 + 2
            y: (block.showsDetail ? 5 : 4) + 2
            width: 10
            height: 10
            name: "circle"
            weight: Font.DemiBold
            color: block.tinted(block.accent, 0.7)
        }

        Column {
            visible: block.showsDetail
            x: 7 + 14 + 6
            y: 4
            width: parent.width - x - 6
            spacing: 1
            Label {
                objectName: "dayPlanBlockTitle"
                width: parent.width
                text: block.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: block.titleFont
                color: block.isDone ? "#636366" : "white"
            }
            Label {
                textFormat: Text.PlainText
                objectName: "dayPlanBlockTime"
                text: block.detail
                font: Kit.font(10, block.isActive ? Font.DemiBold : Font.Normal)
                color: block.isActive ? block.accent : "#AEAEB2"
            }
        }
        Row {
            visible: !block.showsDetail
            x: 7 + 14 + 6
            y: 4
            width: parent.width - x - 6
            height: 14
            spacing: 6
            Label {
                width: parent.width - clock.width - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: block.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: block.titleFont
                color: block.isDone ? "#636366" : "white"
            }
            Label {
                id: clock
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: block.detail
                font: Kit.font(10, block.isActive ? Font.DemiBold : Font.Normal)
                color: block.isActive ? block.accent : "#AEAEB2"
            }
        }
    }

    HoverHandler {
        id: hover
        onHoveredChanged: hovered ? block.timeline.hoverEntered(block.key) : block.timeline.hoverExited(block.key)
    }
    ToolTip.visible: hover.hovered && !block.isActive && !block.isEditing && !check.hovered
    ToolTip.delay: 800
    ToolTip.text: "누르면 시각을 고쳐요 · 끌면 옮기고, 아래 끝을 끌면 길이가 바뀌어요"

    // The bottom strip resizes; it answers one point sooner and holds its own press, so a drag
    // that starts here never moves the block.
    Item {
        objectName: "dayPlanBlockHandle"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 8

        HoverHandler { cursorShape: Qt.SizeVerCursor }
        MouseArea {
            property real pressY: 0
            property bool dragging: false
            anchors.fill: parent
            preventStealing: true
            onPressed: (mouse) => {
                pressY = mapToItem(null, mouse.x, mouse.y).y
                dragging = false
            }
            onPositionChanged: (mouse) => {
                const dy = mapToItem(null, mouse.x, mouse.y).y - pressY
                if (!dragging && Math.abs(dy) > 3) dragging = true
                if (dragging) block.timeline.resizeChanged(block.key, dy)
            }
            onReleased: {
                if (dragging) {
                    dragging = false
                    block.timeline.resizeEnded(block.key)
                }
            }
            onCanceled: {
                if (dragging) {
                    dragging = false
                    block.timeline.resizeEnded(block.key)
                }
            }
        }
    }

    // The block's menu, made when it first opens: every block of the day made one with its rows.
    Loader {
        id: menuLoader
        active: false
        sourceComponent: CorvelMenu {
            objectName: "dayPlanBlockMenu"
            CorvelMenuItem {
                text: "시각 고치기…"
                onTriggered: block.timeline.beginEditing(block.key)
            }
            CorvelMenuItem {
                visible: block.hasTodo
                height: visible ? implicitHeight : 0
                text: block.isDone ? "다시 열기" : "끝냈어요"
                onTriggered: block.timeline.toggleDone(block.key)
            }
            CorvelMenuSeparator {}
            CorvelMenuItem {
                objectName: "dayPlanBlockRemove"
                text: "하루 계획에서 빼기"
                destructive: true
                onTriggered: block.timeline.deleteBlock(block.key)
            }
        }
    }

    // The editor beside the block, its arrow pointing at the block's trailing edge. The window
    // keeps it in: a block low in the day gets it moved up, the arrow still on the block.
    Loader {
        active: block.isEditing && block.timeline.editor !== null
        sourceComponent: Popup {
            id: popup
            objectName: "dayPlanBlockEditorPopup"
            readonly property DayPlanBlockEditorModel editorModel: block.timeline.editor
            // The block's middle in the popup, wherever the window has put it.
            readonly property real blockMiddle: {
                void (popup.x + popup.y + popup.height + block.y + block.height)
                return popup.background ? block.mapToItem(popup.background, 0, block.height / 2).y : 0
            }
            x: block.width + 10
            y: Math.min(0, block.height / 2 - 30)
            margins: 8
            padding: 0
            modal: false
            focus: true
            closePolicy: Popup.CloseOnPressOutside
            visible: true
            onClosed: block.timeline.editorClosed(block.key)

            background: Item {
                Rectangle {
                    id: arrow
                    objectName: "dayPlanEditorArrow"
                    x: -5
                    y: Math.max(8, Math.min(popup.blockMiddle, parent.height - 18)) - 5
                    width: 10
                    height: 10
                    rotation: 45
                    color: card.color
                    border.width: 1
                    border.color: card.border.color
                }
                Rectangle {
                    id: card
                    anchors.fill: parent
                    radius: 10
                    color: ThemeColor.windowBackground
                    border.width: 1
                    border.color: ThemeColor.controlBorder
                }
                // Covers the arrow's inner half, so it reads as part of the card.
                Rectangle {
                    x: 1
                    y: arrow.y - 2
                    width: 6
                    height: 14
                    color: card.color
                }
            }
            // By address: the editor's types are loaded when a block is first edited, not with
            // every block of the page.
            contentItem: Loader {
                // A focus scope: the editor's keys reach it only through this.
                focus: true
                Component.onCompleted: setSource(Qt.resolvedUrl("DayPlanBlockEditor.qml"), { editor: popup.editorModel })
                onLoaded: item.editor = Qt.binding(() => popup.editorModel)
            }
        }
    }
}
