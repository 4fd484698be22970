import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The "할일" page: header, quick add, then the loading, failed, signed-out and empty states or
// the sections' rows (made only as they come on screen); the completed archive in its place
// while it shows; the add sheet, the delete question, the toast and the floating new-to-do
// button. PlanPageModel decides; this file lays out and forwards presses.
Item {
    id: view

    required property PlanPageModel page

    // Ctrl+N belongs to the app's "새 할일" command, which reaches the page as a notification.
    Component.onCompleted: page.start()

    readonly property bool loaded: page.content === "list" || page.content === "board"
                                   || page.content === "empty" || page.content === "filtered"
    readonly property bool listForm: page.viewMode === "list"

    // List and board form; off over the completed archive.
    Shortcut {
        sequence: "Ctrl+1"
        enabled: view.visible && !view.page.showingCompleted
        onActivated: view.page.setViewMode("list")
    }
    Shortcut {
        sequence: "Ctrl+2"
        enabled: view.visible && !view.page.showingCompleted
        onActivated: view.page.setViewMode("board")
    }

    // The drag state and frames of the focus rows.
    ReorderController { id: focusReorder }

    // A menu toggle whose check mark stays the model's: a press reports the wanted state and
    // the mark follows whatever the model then holds.
    component BoundToggle: CorvelMenuItem {
        property bool on: false
        signal turned(bool on)
        checkable: true
        checked: on
        height: visible ? implicitHeight : 0
        onTriggered: {
            const wanted = checked
            checked = Qt.binding(() => on)
            turned(wanted)
        }
    }

    component HeaderIconButton: AbstractButton {
        property string symbol
        property bool emphasized: false
        implicitWidth: 22
        implicitHeight: 22
        ToolTip.visible: hovered
        ToolTip.delay: 600
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                width: 15
                height: 15
                name: parent.parent.symbol
                color: parent.parent.emphasized ? ThemeColor.accentText : ThemeColor.secondaryText
            }
        }
        background: Rectangle {
            radius: 5
            color: parent.down || parent.hovered
                   ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.06)
                   : "transparent"
        }
    }

    Loader {
        anchors.fill: parent
        active: view.page.showingCompleted
        sourceComponent: TodoCompletedView {
            model: view.page.completed
            onBackRequested: view.page.showingCompleted = false
        }
    }

    // The list, and the edited to-do's form beside it while one is open.
    SplitView {
        id: split
        anchors.fill: parent
        visible: !view.page.showingCompleted
        orientation: Qt.Horizontal
        handle: Item {
            implicitWidth: 5
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 1
                height: parent.height
                color: ThemeColor.controlBorder
            }
        }

        ListView {
            id: list
            objectName: "planList"
            // Only the visible rows: the engine makes rows synchronously, so a cache of rows beyond
            // them would hold up the first frame.
            cacheBuffer: 0
            SplitView.fillWidth: true
            clip: true
            // The board takes the sections' place in board form.
            model: view.page.content === "list" ? view.page.listRows : null
            ScrollBar.vertical: CorvelScrollBar {}
            // Room under the last row for what floats over the list's foot: the selection bar, or
            // the new-to-do button, which would otherwise cover the completed row's link for good.
            bottomMargin: view.page.isSelecting || (newTodo.visible && view.page.content === "list") ? 64 : 0

            // The focus row under the pointer (a UUID text), empty for none.
            property string focusHovered: ""

            ListTopKeeper { list: list }

            header: ColumnLayout {
                width: list.width
                spacing: 0

                // Placeholder while the first load runs.
                ColumnLayout {
                    objectName: "loadingState"
                    visible: view.page.content === "loading"
                    Layout.fillWidth: true
                    Layout.margins: 20
                    spacing: 12
                    SkeletonBar { Layout.fillWidth: true; Layout.preferredHeight: 44 }
                    SkeletonBar { Layout.fillWidth: true; Layout.preferredHeight: 34 }
                    SkeletonBar { Layout.fillWidth: true; Layout.preferredHeight: 34 }
                    SkeletonBar { Layout.fillWidth: true; Layout.preferredHeight: 34 }
                }

                ErrorStateView {
                    objectName: "failedState"
                    visible: view.page.content === "failed"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 280
                    message: view.page.failureMessage
                    onRetry: view.page.retry()
                }

                EmptyStateView {
                    objectName: "signedOutState"
                    visible: view.page.content === "signedOut"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 280
                    title: view.page.backendOnThisComputer ? "로그인하면 적어 둔 할일이 여기 보여요"
                                                           : "로그인하면 폰에 적어둔 할일이 여기 보여요"
                    message: "설정 탭에서 로그인할 수 있어요."
                }

                // The loaded page's header and quick add.
                ColumnLayout {
                    visible: view.loaded
                    Layout.fillWidth: true
                    spacing: 6

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 18
                        Layout.rightMargin: 18
                        Layout.topMargin: 10
                        Layout.bottomMargin: 6
                        spacing: 8
                        Text {
                            text: "할일"
                            font: Kit.font(15, Font.Bold)
                            color: ThemeColor.primaryText
                        }
                        // Wraps rather than cutting: with the inspector open the row is narrow.
                        Text {
                            objectName: "planSubtitle"
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: view.page.subtitle
                            wrapMode: Text.WordWrap
                            font: Kit.font(12)
                            color: ThemeColor.secondaryText
                        }
                        BusyIndicator {
                            visible: view.page.isRefreshing
                            running: visible
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 16
                        }

                        // List or board.
                        Rectangle {
                            objectName: "viewModeSwitch"
                            implicitWidth: modes.implicitWidth + 4
                            implicitHeight: modes.implicitHeight + 4
                            radius: 6
                            color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.06)
                            Row {
                                id: modes
                                x: 2
                                y: 2
                                Repeater {
                                    model: [{ title: "목록", mode: "list" }, { title: "칸", mode: "board" }]
                                    delegate: AbstractButton {
                                        required property var modelData
                                        readonly property bool isCurrent: view.page.viewMode === modelData.mode
                                        objectName: "mode-" + modelData.mode
                                        text: modelData.title
                                        leftPadding: 12
                                        rightPadding: 12
                                        implicitHeight: 22
                                        Accessible.role: Accessible.RadioButton
                                        Accessible.checked: isCurrent
                                        onClicked: view.page.setViewMode(modelData.mode)
                                        contentItem: Text {
                                            textFormat: Text.PlainText
                                            text: parent.text
                                            font: Kit.font(12, parent.isCurrent ? Font.DemiBold : Font.Normal)
                                            color: parent.isCurrent ? ThemeColor.primaryText : ThemeColor.secondaryText
                                            verticalAlignment: Text.AlignVCenter
                                        }
                                        background: Rectangle {
                                            radius: 3
                                            color: parent.isCurrent
                                                   ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.12)
                                                   : "transparent"
                                        }
                                    }
                                }
                            }
                        }

                        // With many columns, one is found by its name.
                        HeaderIconButton {
                            objectName: "findColumnButton"
                            visible: !view.listForm && view.page.columns.count > 6
                            symbol: "magnifyingglass"
                            Accessible.name: "칸 찾기"
                            ToolTip.text: "칸 찾기"
                            onClicked: if (list.footerItem && list.footerItem.item) list.footerItem.item.openColumnPicker()
                        }

                        // Selection controls, list form only.
                        AbstractButton {
                            objectName: "selectAllButton"
                            visible: view.listForm && view.page.isSelecting
                            enabled: !view.page.isBulkRunning
                            text: view.page.selectAllLabel
                            onClicked: view.page.toggleSelectAll()
                            contentItem: Text { text: parent.text; textFormat: Text.PlainText; font: Kit.font(11); color: ThemeColor.accentText; opacity: parent.enabled ? 1 : 0.4 }
                            background: null
                        }
                        AbstractButton {
                            objectName: "endSelectionButton"
                            visible: view.listForm && view.page.isSelecting
                            enabled: !view.page.isBulkRunning
                            text: "선택 끝내기"
                            onClicked: view.page.endSelection()
                            contentItem: Text { text: parent.text; textFormat: Text.PlainText; font: Kit.font(11); color: ThemeColor.secondaryText; opacity: parent.enabled ? 1 : 0.4 }
                            background: null
                        }
                        // Picks several rows to act on together: "선택", not "정리" (the app's
                        // word for organising records).
                        AbstractButton {
                            objectName: "beginSelectionButton"
                            visible: view.listForm && view.page.canBeginSelection
                            text: "여러 개 선택"
                            Accessible.name: "여러 개 선택해서 한꺼번에 다루기"
                            onClicked: view.page.beginSelection()
                            contentItem: Text { text: parent.text; textFormat: Text.PlainText; font: Kit.font(11); color: ThemeColor.accentText }
                            background: null
                        }

                        HeaderIconButton {
                            id: sortButton
                            objectName: "sortButton"
                            visible: view.listForm
                            symbol: view.page.sort === "standard" ? "arrow.up.arrow.down.circle" : "arrow.up.arrow.down.circle.fill"
                            emphasized: view.page.sort !== "standard"
                            Accessible.name: "정렬"
                            ToolTip.text: view.page.sortHelp
                            onClicked: sortMenu.open()

                            CorvelMenu {
                                id: sortMenu
                                objectName: "sortMenu"
                                y: sortButton.height
                                // Turning the current order off changes nothing.
                                BoundToggle {
                                    objectName: "sort-standard"
                                    text: view.page.sortTitle("standard")
                                    on: view.page.sort === "standard"
                                    onTurned: wanted => { if (wanted) view.page.setSort("standard") }
                                }
                                BoundToggle {
                                    objectName: "sort-newest"
                                    text: view.page.sortTitle("newest")
                                    on: view.page.sort === "newest"
                                    onTurned: wanted => { if (wanted) view.page.setSort("newest") }
                                }
                                BoundToggle {
                                    objectName: "sort-due"
                                    text: view.page.sortTitle("due")
                                    on: view.page.sort === "due"
                                    onTurned: wanted => { if (wanted) view.page.setSort("due") }
                                }
                            }
                        }

                        HeaderIconButton {
                            id: filterButton
                            objectName: "filterButton"
                            visible: view.listForm
                            symbol: view.page.isFiltered ? "line.3.horizontal.decrease.circle.fill" : "line.3.horizontal.decrease.circle"
                            emphasized: view.page.isFiltered
                            Accessible.name: "필터"
                            ToolTip.text: "필터"
                            onClicked: filterMenu.open()

                            NamePickerPopup {
                                id: categoryPicker
                                objectName: "categoryPicker"
                                y: filterButton.height
                                placeholder: "카테고리 이름으로 찾기"
                                names: view.page.categories
                                current: view.page.selectedCategory
                                onChosen: (index, name) => view.page.selectCategory(name)
                            }

                            CorvelMenu {
                                id: filterMenu
                                objectName: "filterMenu"
                                y: filterButton.height
                                BoundToggle {
                                    objectName: "hideCompleted"
                                    text: "완료 숨기기"
                                    on: view.page.hidesCompleted
                                    onTurned: wanted => view.page.setHidesCompleted(wanted)
                                }
                                CorvelMenuSeparator {
                                    visible: view.page.categories.length > 0
                                    height: visible ? implicitHeight : 0
                                }
                                BoundToggle {
                                    objectName: "allCategories"
                                    visible: view.page.categories.length > 0
                                    text: "카테고리 전체"
                                    on: view.page.selectedCategory === ""
                                    onTurned: wanted => { if (wanted) view.page.selectCategory("") }
                                }
                                // Many categories are found by typing rather than by scrolling.
                                CorvelMenuItem {
                                    objectName: "findCategory"
                                    visible: view.page.categories.length > 12
                                    height: visible ? implicitHeight : 0
                                    text: "카테고리 찾기…"
                                    onTriggered: categoryPicker.open()
                                }
                                // Made at the first opening: a plan with many categories pays
                                // nothing for their items until the menu is wanted.
                                onAboutToShow: categoryItems.active = true
                                Instantiator {
                                    id: categoryItems
                                    active: false
                                    model: view.page.categories
                                    delegate: BoundToggle {
                                        required property string modelData
                                        objectName: "category-" + modelData
                                        text: modelData
                                        on: view.page.selectedCategory === modelData
                                        onTurned: wanted => view.page.selectCategory(wanted ? modelData : "")
                                    }
                                    onObjectAdded: (index, object) => filterMenu.insertItem(4 + index, object)
                                    onObjectRemoved: (index, object) => filterMenu.removeItem(object)
                                }
                                CorvelMenuSeparator {
                                    visible: view.page.isFiltered
                                    height: visible ? implicitHeight : 0
                                }
                                CorvelMenuItem {
                                    objectName: "clearFilters"
                                    visible: view.page.isFiltered
                                    height: visible ? implicitHeight : 0
                                    text: "필터 지우기"
                                    onTriggered: view.page.clearFilters()
                                }
                            }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: view.page.offlineNotice !== ""
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        text: view.page.offlineNotice
                        font: Kit.font(11)
                        color: ThemeColor.secondaryText
                    }
                    RowLayout {
                        visible: view.page.sessionNotice !== ""
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            text: view.page.sessionNotice
                            font: Kit.font(11)
                            color: ThemeColor.warningRed
                        }
                        AbstractButton {
                            text: "설정 열기"
                            onClicked: view.page.openSettingsFromNotice()
                            contentItem: Text { text: parent.text; textFormat: Text.PlainText; font: Kit.font(11); color: ThemeColor.accentText }
                        }
                    }

                    // Quick add.
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        Layout.bottomMargin: 10
                        implicitHeight: quickRow.implicitHeight + 18
                        radius: 8
                        color: Qt.rgba(ThemeColor.secondaryText.r, ThemeColor.secondaryText.g, ThemeColor.secondaryText.b, 0.07)
                        RowLayout {
                            id: quickRow
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 8
                            SymbolIcon {
                                name: "plus"
                                weight: Font.DemiBold
                                color: ThemeColor.accentText
                                Layout.preferredWidth: 11
                                Layout.preferredHeight: 11
                            }
                            CorvelTextField {
                                id: quickAdd
                                objectName: "quickAddField"
                                Layout.fillWidth: true
                                placeholderText: "무엇을 해야 하나요?"
                                font: Kit.font(13)
                                background: null
                                padding: 0
                                text: view.page.draftTitle
                                onTextEdited: view.page.draftTitle = text
                                onActiveFocusChanged: view.page.isDraftFocused = activeFocus
                                // The syllable being composed belongs to the title.
                                onAccepted: {
                                    Qt.inputMethod.commit()
                                    view.page.draftTitle = text
                                    view.page.submitQuickAdd()
                                }
                                Keys.onEscapePressed: view.page.clearQuickAddDraft()
                            }
                            BusyIndicator {
                                visible: view.page.isAdding
                                running: visible
                                Layout.preferredWidth: 14
                                Layout.preferredHeight: 14
                            }
                            AbstractButton {
                                objectName: "detailButton"
                                text: "자세히"
                                ToolTip.visible: hovered
                                ToolTip.text: "마감·알림·중요도까지 정하기 (Ctrl+N)"
                                ToolTip.delay: 600
                                onClicked: view.page.openAddSheetWithDraft()
                                contentItem: Text { text: parent.text; textFormat: Text.PlainText; font: Kit.font(11); color: ThemeColor.accentText }
                            }
                        }
                    }
                }

                TriageCardView {
                    objectName: "triageCard"
                    visible: view.page.content === "list" && view.page.hasTriage
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.bottomMargin: 10
                    title: view.page.triageTitle
                    note: view.page.triageNote
                    moveTitle: view.page.triageMoveTitle
                    acceptAllTitle: view.page.triageAllTitle
                    overflowCount: view.page.triageOverflow
                    isApplying: view.page.isApplyingTriage
                    rows: view.page.triageRows
                    onMoveOne: id => view.page.triageMoveOne(id)
                    onAcceptAll: view.page.triageAcceptAll()
                    onDismissed: view.page.dismissTriage()
                }

                ColumnLayout {
                    objectName: "emptyState"
                    visible: view.page.content === "empty" || view.page.content === "filtered"
                    Layout.fillWidth: true
                    Layout.margins: 32
                    spacing: 12
                    readonly property bool filtered: view.page.content === "filtered"
                    // Texts filling the width keep the stack as wide as the page, so it centres.
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: parent.filtered ? "찾는 할일이 없어요" : "오늘 할일을 정리해볼까요?"
                        font: Kit.font(16, Font.DemiBold)
                        color: ThemeColor.primaryText
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: parent.filtered ? "필터를 지우면 전체가 다시 보여요."
                            : view.page.backendOnThisComputer ? "여기 적은 할일은 이 컴퓨터의 서버에 저장돼요."
                            : "여기 적으면 폰에서도 같이 보여요."
                        font: Kit.font(13)
                        color: ThemeColor.secondaryText
                    }
                    CorvelPrimaryButtonStyle {
                        Layout.alignment: Qt.AlignHCenter
                        text: parent.filtered ? "필터 지우기" : "새 할일"
                        systemImage: parent.filtered ? "" : "plus"
                        onClicked: parent.filtered ? view.page.clearFilters() : view.page.openAddSheetWithDraft()
                    }
                }
            }

            delegate: PlanListRowView {
                width: list.width
                pageModel: view.page
                reorder: focusReorder
                space: list.contentItem
                focusHovered: list.focusHovered
                // A leave only clears the hover when it is still this row's.
                onFocusHoverReported: (todoId, hovered) => {
                    if (hovered) list.focusHovered = todoId
                    else if (list.focusHovered === todoId) list.focusHovered = ""
                }
            }

            // The board takes the sections' place.
            footer: Loader {
                width: list.width
                active: view.page.content === "board"
                // The board fills the page below the header; its columns scroll on their own.
                sourceComponent: PlanBoardView {
                    page: view.page
                    availableHeight: Math.max(320, list.height - (list.headerItem ? list.headerItem.height : 0) - list.bottomMargin)
                }
            }

            remove: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 300; easing.type: Easing.OutCubic } }
            displaced: Transition { NumberAnimation { property: "y"; duration: 300; easing.type: Easing.OutCubic } }
        }

        // The inspector: the edited to-do's form beside the list.
        Rectangle {
            id: inspector
            objectName: "inspector"
            SplitView.minimumWidth: 280
            SplitView.preferredWidth: 320
            SplitView.maximumWidth: 380
            visible: view.page.editModel !== null
            color: ThemeColor.windowBackground

            Flickable {
                anchors.fill: parent
                clip: true
                contentHeight: inspectorForms.height
                ScrollBar.vertical: CorvelScrollBar {}
                Column {
                    id: inspectorForms
                    width: parent.width
                    Repeater {
                        model: view.page.editModel ? [view.page.editModel] : []
                        delegate: TodoEditSheet {
                            required property var modelData
                            width: inspectorForms.width
                            height: implicitHeight
                            model: modelData
                            isInspector: true
                            focusControl: view.page.inspectorFocusControl ? view.page.inspectorFocusControl : null
                            wantsSwitch: view.page.wantsSwitch
                            onFocusToggled: view.page.toggleInspectorFocus()
                            onCancelSwitch: view.page.cancelSwitch()
                        }
                    }
                }
            }
        }
    }

    PlanSelectionBar {
        id: selectionBar
        objectName: "selectionBar"
        visible: view.page.plan.isSelecting && !view.page.showingCompleted
        page: view.page
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 20
        // Over the list only, not over the inspector.
        anchors.rightMargin: 20 + (inspector.visible ? inspector.width + 5 : 0)
        anchors.bottomMargin: 14
    }

    // Escape closes the inspector wherever the focus is, as its own 취소 does (asking first when
    // there are unsaved changes); the quick-add field keeps Escape for its draft.
    Shortcut {
        sequence: "Escape"
        enabled: view.visible && inspector.visible && !view.page.isDraftFocused
        onActivated: view.page.editModel.requestClose()
    }

    // The bare keys that act on the selection; the page model says when they may.
    Shortcut {
        sequence: "Space"
        enabled: view.page.selectionKeysEnabled
        onActivated: view.page.completeSelection()
    }
    Shortcut {
        sequence: "F"
        enabled: view.page.selectionKeysEnabled
        onActivated: view.page.toggleFocusForSelection()
    }
    Shortcut {
        sequence: "L"
        enabled: view.page.selectionKeysEnabled
        onActivated: view.page.setDueForSelection("tomorrow")
    }
    Shortcut {
        sequence: "P"
        enabled: view.page.selectionKeysEnabled
        onActivated: view.page.placeSelectionOnTodayPlan()
    }
    Shortcut {
        sequences: ["Backspace", "Delete"]
        enabled: view.page.selectionKeysEnabled
        onActivated: view.page.requestBulkDelete()
    }

    AbstractButton {
        id: newTodo
        objectName: "newTodoButton"
        visible: view.page.showsNewTodoButton
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        // Over the list only: the inspector's own buttons stay free.
        anchors.rightMargin: 20 + (inspector.visible ? inspector.width + 5 : 0)
        Accessible.name: "새 할일"
        ToolTip.visible: hovered
        ToolTip.text: "새 할일 (Ctrl+N)"
        ToolTip.delay: 600
        onClicked: view.page.openAddSheetWithDraft()
        leftPadding: 18
        rightPadding: 18
        topPadding: 12
        bottomPadding: 12
        contentItem: RowLayout {
            spacing: 8
            SymbolIcon { name: "plus"; color: "black"; weight: Font.DemiBold; Layout.preferredWidth: 14; Layout.preferredHeight: 14 }
            Text { text: "할일"; font: Kit.font(14, Font.Bold); color: "black" }
            Rectangle {
                implicitWidth: cap.implicitWidth + 10
                implicitHeight: cap.implicitHeight + 2
                radius: 3
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(0, 0, 0, 0.3)
                Text { id: cap; anchors.centerIn: parent; text: "Ctrl+N"; font: Kit.font(11); color: Qt.rgba(0, 0, 0, 0.6) }
            }
        }
        background: Rectangle {
            radius: height / 2
            color: "#E8B75C"
        }
    }

    FocusToast {
        id: toast
        // Centred over the list, not the inspector; above the selection bar while it shows, and
        // above the new-to-do button when the list is too narrow for both side by side.
        readonly property bool besideButton: !newTodo.visible || (width + boxWidth) / 2 + 8 <= newTodo.x
        anchors.bottomMargin: selectionBar.visible ? selectionBar.height + 14 : besideButton ? 0 : newTodo.height + 12
        anchors.rightMargin: inspector.visible ? inspector.width + 5 : 0
        controller: view.page.toast
        actionTitle: view.page.toastUndoTitle
    }

    CorvelSheet {
        id: addPopup
        objectName: "addPopup"
        closePolicy: Popup.NoAutoClose
        padding: 0
        visible: view.page.isPresentingAdd && view.page.addModel !== null
        height: Math.min(implicitHeight, (parent ? parent.height : 700) - 40)
        onClosed: view.page.addSheetClosed()
        contentItem: Loader {
            id: addLoader
            // The form's model, kept after the page lets go of it as the sheet closes: whichever
            // binding hears of the close first, the form never reads a model that is not there.
            property TodoAddViewModel form: null
            Binding on form {
                value: view.page.addModel
                when: view.page.addModel !== null
                restoreMode: Binding.RestoreNone
            }
            active: addPopup.visible && addLoader.form !== null && addLoader.form === view.page.addModel
            sourceComponent: TodoAddSheet { model: addLoader.form }
        }
    }

    CorvelConfirmDialog {
        objectName: "deleteDialog"
        title: "이 할일을 삭제할까요?"
        message: view.page.backendOnThisComputer ? "지우면 되돌릴 수 없어요." : "지우면 폰에서도 사라져요."
        confirmTitle: "삭제"
        cancelTitle: "그대로 두기"
        destructive: true
        visible: view.page.deleteRequestTitle !== ""
        onAccepted: view.page.confirmDelete()
        onClosed: view.page.cancelDelete()
    }

    CorvelConfirmDialog {
        objectName: "bulkDeleteDialog"
        title: "선택한 " + view.page.plan.selectionCount + "개를 삭제할까요?"
        message: view.page.backendOnThisComputer ? "지우면 되돌릴 수 없어요." : "지우면 폰에서도 사라져요."
        confirmTitle: "삭제"
        cancelTitle: "그대로 두기"
        destructive: true
        visible: view.page.plan.isConfirmingBulkDelete
        onAccepted: view.page.confirmBulkDelete()
        onClosed: view.page.cancelBulkDelete()
    }
}
