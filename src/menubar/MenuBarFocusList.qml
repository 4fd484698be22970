import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The "지금 집중" block of the tray panel: the focus to-dos in order, each with its check box,
// handle and menu; the undo bar after a completion; the inline add row. It keeps no to-do of
// its own: every action goes to the model and the rows follow the model.
ColumnLayout {
    id: root

    required property MenuBarFocusViewModel model
    // The to-do worked on now (a UUID text) and how long it has lasted; empty for none.
    property string nowTodoId: ""
    property string nowElapsed: ""

    // The row under the pointer.
    property string hovered: ""
    // Where the last shown row ends, while the list is folded.
    property real foldedHeight: 0
    property string draft: ""
    property int addTicket: -1

    readonly property bool showsEmpty: root.model.count === 0 && !root.model.hasUndo
    readonly property bool noticeUnderInput: root.model.notice !== "" && root.model.failedId === ""
                                             && !root.model.hasUndo

    function shownIds() {
        return root.model.shownIds()
    }

    // A released handle: the index among the shown rows without the dragged one.
    function handleDrop(rowId, dropY) {
        root.model.moveRow(rowId, reorder.insertionIndex(rowId, shownIds(), dropY))
    }

    function submitNewTodo() {
        root.addTicket = root.model.submitTitle(input.text)
    }

    visible: root.model.isLoaded
    spacing: 4

    ReorderController { id: reorder }

    Connections {
        target: root.model
        function onAddFinished(ticket, created) {
            if (ticket === root.addTicket && created) input.text = ""
        }
    }

    RowLayout {
        objectName: "focusHeader"
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        spacing: 5

        SymbolIcon {
            Layout.preferredWidth: 11
            Layout.preferredHeight: 11
            name: "flame.fill"
            color: ThemeColor.focusGold
        }
        Text {
            text: "지금 집중"
            font: Kit.font(12, Font.DemiBold)
            color: ThemeColor.accentText
        }
        TabularText {
            objectName: "focusCount"
            text: String(root.model.count)
            font: Kit.font(12, Font.DemiBold)
            color: ThemeColor.secondaryText
        }
    }

    ColumnLayout {
        objectName: "focusEmpty"
        visible: root.showsEmpty
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        Layout.topMargin: 2
        Layout.bottomMargin: 2
        spacing: 2

        Text {
            text: "집중할 일이 없어요"
            font: Kit.font(13, Font.DemiBold)
            color: ThemeColor.primaryText
        }
        Text {
            Layout.fillWidth: true
            text: "아래에 적으면 바로 지금 집중에 들어가요"
            font: Kit.font(11)
            color: ThemeColor.secondaryText
            wrapMode: Text.WordWrap
        }
    }

    // Only the rows on screen are made. Folded, the list is as tall as its shown rows (the last
    // shown row reports where it ends); open, at most 420 px, scrolled beyond that.
    ListView {
        id: scroller
        objectName: "focusRows"
        visible: !root.showsEmpty && root.model.count > 0
        Layout.fillWidth: true
        Layout.preferredHeight: root.model.isExpanded ? Math.min(contentHeight, 420) : root.foldedHeight
        model: root.model
        clip: root.model.isExpanded
        interactive: root.model.isExpanded && contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        // Folded, it cannot scroll: it shows its first rows whatever it was scrolled to open.
        readonly property bool folded: !root.model.isExpanded
        onFoldedChanged: if (folded) positionViewAtBeginning()
        ScrollBar.vertical: CorvelScrollBar {
            policy: root.model.isExpanded && scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        delegate: ReorderLiftedRow {
            id: row

            required property int index
            required property string todoId
            required property string title
            required property string displayTitle
            required property string urgency
            required property bool isFailed

            readonly property bool isNow: root.nowTodoId !== "" && root.nowTodoId === todoId
            readonly property bool handleOut: root.hovered === todoId || reorder.isDragging(todoId)
            readonly property bool shown: index < root.model.visibleCount
            readonly property bool isLastShown: index === root.model.visibleCount - 1

            function reportFoldedHeight() {
                if (isLastShown) root.foldedHeight = y + height
            }
            onIsLastShownChanged: reportFoldedHeight()
            onYChanged: reportFoldedHeight()
            onHeightChanged: reportFoldedHeight()

            objectName: "focusRow" + index
            rowId: todoId
            // Made at the first right-click: rows come and go as the list scrolls.
            property CorvelMenu rowMenu: null
            controller: reorder
            visible: shown
            width: scroller.width

            Rectangle {
                width: row.width
                height: lines.implicitHeight + 8
                radius: 6
                color: row.isNow ? Qt.rgba(ThemeColor.systemGreen.r, ThemeColor.systemGreen.g, ThemeColor.systemGreen.b, 0.10)
                     : root.hovered === row.todoId ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.05)
                     : "transparent"

                ReorderFrameReporter {
                    rowId: row.todoId
                    space: scroller.contentItem
                    controller: reorder
                }

                HoverHandler {
                    onHoveredChanged: {
                        if (hovered) root.hovered = row.todoId
                        else if (root.hovered === row.todoId) root.hovered = ""
                    }
                }

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: {
                        if (!row.rowMenu) row.rowMenu = rowMenuComponent.createObject(row)
                        row.rowMenu.popup()
                    }
                }

                Column {
                    id: lines
                    x: 6
                    y: 4
                    width: parent.width - 12
                    spacing: 2

                    RowLayout {
                        width: parent.width
                        spacing: 8

                        Item {
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 22

                            Text {
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: String(row.index + 1)
                                font.pixelSize: 11
                                font.weight: Font.Medium
                                font.family: "monospace"
                                color: ThemeColor.tertiaryText
                                opacity: row.handleOut ? 0 : 1
                                Accessible.ignored: true
                            }
                            ReorderHandle {
                                objectName: "handle"
                                anchors.centerIn: parent
                                rowId: row.todoId
                                space: scroller.contentItem
                                controller: reorder
                                isVisible: row.handleOut
                                onDropped: (id, dropY) => root.handleDrop(id, dropY)
                            }
                        }

                        AbstractButton {
                            objectName: "check"
                            implicitWidth: 16
                            implicitHeight: 16
                            Accessible.name: row.title + " 완료"
                            ToolTip.text: "완료"
                            ToolTip.visible: hovered
                            ToolTip.delay: 600
                            contentItem: CorvelCheckbox { isOn: false; size: 16 }
                            background: null
                            onClicked: root.model.completeRow(row.todoId)
                        }

                        Text {
                            id: titleText
                            Layout.fillWidth: true
                            text: row.displayTitle
                            textFormat: Text.PlainText
                            font: Kit.font(13)
                            color: ThemeColor.primaryText
                            elide: Text.ElideRight
                            maximumLineCount: 1

                            HoverHandler { id: titleHover }
                            PlainToolTip {
                                text: row.title
                                visible: titleHover.hovered && row.title !== "" && titleText.truncated
                                delay: 800
                            }
                        }

                        FocusRowBadges {
                            nowText: row.isNow ? Kit.makeNowText(root.nowElapsed) : null
                            urgency: row.urgency !== "" ? row.urgency : null
                        }
                    }

                    Text {
                        textFormat: Text.PlainText
                        objectName: "rowNotice"
                        visible: row.isFailed && root.model.notice !== ""
                        leftPadding: 46 - 6
                        width: parent.width
                        text: root.model.notice
                        font: Kit.font(11)
                        color: ThemeColor.systemRed
                        wrapMode: Text.WordWrap
                    }
                }

                Component {
                    id: rowMenuComponent
                    CorvelMenu {
                        CorvelMenuItem { text: "완료"; onTriggered: root.model.completeRow(row.todoId) }
                        CorvelMenuSeparator {}
                        CorvelMenuItem {
                            text: "위로 옮기기"
                            enabled: row.index > 0
                            onTriggered: root.model.moveRow(row.todoId, row.index - 1)
                        }
                        CorvelMenuItem {
                            text: "아래로 옮기기"
                            enabled: row.index < root.model.visibleCount - 1
                            onTriggered: root.model.moveRow(row.todoId, row.index + 1)
                        }
                    }
                }
            }
        }
    }

    AbstractButton {
        objectName: "expander"
        visible: root.model.hiddenCount > 0 || root.model.isExpanded
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        Layout.topMargin: 2
        contentItem: Text {
            textFormat: Text.PlainText
            text: root.model.hiddenCount > 0 ? "외 " + root.model.hiddenCount + "개 더 보기 ›" : "접기"
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
        background: null
        onClicked: root.model.isExpanded = root.model.hiddenCount > 0
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: 4
        implicitHeight: inputRow.implicitHeight + 10
        color: "transparent"

        FieldOutline {
            focused: input.activeFocus
            focusColor: ThemeColor.focusGold
        }

        RowLayout {
            id: inputRow
            x: 6
            y: 5
            width: parent.width - 12
            spacing: 8

            Item {
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                SymbolIcon {
                    anchors.centerIn: parent
                    width: 11
                    height: 11
                    name: "plus"
                    color: ThemeColor.focusGold
                    weight: Font.DemiBold
                }
            }

            CorvelTextField {
                id: input
                objectName: "focusInput"
                Layout.fillWidth: true
                placeholderText: "집중할 일 바로 적기"
                Accessible.name: "집중할 일 바로 적기"
                font: Kit.font(13)
                enabled: !root.model.isAdding
                background: null
                leftPadding: 0
                rightPadding: 0
                topPadding: 2
                bottomPadding: 2
                onAccepted: root.submitNewTodo()
            }

            BusyIndicator {
                visible: root.model.isAdding
                running: visible
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
            }
        }
    }

    Rectangle {
        objectName: "undoBar"
        visible: root.model.hasUndo
        Layout.fillWidth: true
        implicitHeight: undoRow.implicitHeight + 10
        radius: 6
        color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.05)

        RowLayout {
            id: undoRow
            x: 8
            y: 5
            width: parent.width - 16

            Text {
                Layout.fillWidth: true
                text: "완료했어요"
                font: Kit.font(11)
                color: ThemeColor.primaryText
            }
            AbstractButton {
                objectName: "undoButton"
                contentItem: Text {
                    text: "되돌리기"
                    font: Kit.font(11, Font.DemiBold)
                    color: ThemeColor.accentText
                }
                background: null
                onClicked: root.model.undo()
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "inputNotice"
        visible: root.noticeUnderInput
        Layout.fillWidth: true
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        text: root.model.notice
        font: Kit.font(11)
        color: ThemeColor.systemRed
        wrapMode: Text.WordWrap
    }
}
