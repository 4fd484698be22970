import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import CorvelFocus

// The "할일" page: header, quick add, then the loading, failed, signed-out and empty states or
// the list of sections; the completed archive in its place while it shows; the add sheet, the
// delete question, the toast and the floating new-to-do button. PlanPageModel decides; this
// file lays out and forwards presses.
Item {
    id: view

    required property PlanPageModel page

    // Ctrl+N belongs to the app's "새 할일" command, which reaches the page as a notification.
    Component.onCompleted: page.start()

    Loader {
        anchors.fill: parent
        active: view.page.showingCompleted
        sourceComponent: TodoCompletedView {
            model: view.page.completed
            onBackRequested: view.page.showingCompleted = false
        }
    }

    // The inspector: the edited to-do's form beside the list.
    Rectangle {
        id: inspector
        objectName: "inspector"
        visible: !view.page.showingCompleted && view.page.editModel !== null
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: visible ? Math.max(280, Math.min(380, view.width * 0.32)) : 0
        color: ThemeColor.windowBackground
        Rectangle { width: 1; height: parent.height; color: ThemeColor.controlBorder }

        Flickable {
            anchors.fill: parent
            anchors.leftMargin: 1
            clip: true
            contentHeight: inspectorForms.height
            ScrollBar.vertical: ScrollBar {}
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

    ListView {
        id: list
        objectName: "planList"
        visible: !view.page.showingCompleted
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: inspector.left
        clip: true
        model: view.page.content === "list" ? view.page.columns : null
        ScrollBar.vertical: ScrollBar {}
        bottomMargin: 72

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
                SkeletonBar { Layout.fillWidth: true; height: 44 }
                Repeater {
                    model: 3
                    SkeletonBar { Layout.fillWidth: true; height: 34 }
                }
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
                title: "로그인하면 폰에 적어둔 할일이 여기 보여요"
                message: "설정 탭에서 로그인할 수 있어요."
            }

            // The loaded page's header and quick add.
            ColumnLayout {
                visible: view.page.content === "list" || view.page.content === "empty"
                         || view.page.content === "filtered"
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
                    Text {
                        Layout.fillWidth: true
                        text: view.page.subtitle
                        elide: Text.ElideRight
                        font: Kit.font(12)
                        color: ThemeColor.secondaryText
                    }
                    BusyIndicator {
                        visible: view.page.isRefreshing
                        running: visible
                        Layout.preferredWidth: 16
                        Layout.preferredHeight: 16
                    }
                }
                Text {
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
                        text: view.page.sessionNotice
                        font: Kit.font(11)
                        color: "#EF4444"
                    }
                    AbstractButton {
                        text: "설정 열기"
                        onClicked: view.page.openSettingsFromNotice()
                        contentItem: Text { text: parent.text; font: Kit.font(11); color: ThemeColor.accentText }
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
                        TextField {
                            id: quickAdd
                            objectName: "quickAddField"
                            Layout.fillWidth: true
                            placeholderText: "무엇을 해야 하나요?"
                            font: Kit.font(13)
                            background: null
                            padding: 0
                            text: view.page.draftTitle
                            onTextEdited: view.page.draftTitle = text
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
                            contentItem: Text { text: parent.text; font: Kit.font(11); color: ThemeColor.accentText }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "emptyState"
                visible: view.page.content === "empty" || view.page.content === "filtered"
                Layout.fillWidth: true
                Layout.margins: 32
                spacing: 12
                readonly property bool filtered: view.page.content === "filtered"
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: parent.filtered ? "찾는 할일이 없어요" : "오늘 할일을 정리해볼까요?"
                    font: Kit.font(16, Font.DemiBold)
                    color: ThemeColor.primaryText
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: parent.filtered ? "필터를 지우면 전체가 다시 보여요." : "여기 적으면 폰에서도 같이 보여요."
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

        delegate: PlanSectionView {
            width: list.width
            pageModel: view.page
        }

        remove: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 300; easing.type: Easing.OutCubic } }
        displaced: Transition { NumberAnimation { property: "y"; duration: 300; easing.type: Easing.OutCubic } }
    }

    AbstractButton {
        id: newTodo
        objectName: "newTodoButton"
        visible: view.page.showsNewTodoButton
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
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
        controller: view.page.toast
        actionTitle: view.page.toastUndoTitle
    }

    Popup {
        id: addPopup
        objectName: "addPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        padding: 0
        visible: view.page.isPresentingAdd && view.page.addModel !== null
        height: Math.min(implicitHeight, (parent ? parent.height : 700) - 40)
        onClosed: view.page.addSheetClosed()
        background: Rectangle { radius: 10; color: ThemeColor.windowBackground; border.width: 1; border.color: ThemeColor.controlBorder }
        contentItem: Loader {
            active: addPopup.visible
            sourceComponent: TodoAddSheet { model: view.page.addModel }
        }
    }

    CorvelConfirmDialog {
        objectName: "deleteDialog"
        title: "이 할일을 삭제할까요?"
        message: "「" + view.page.deleteRequestTitle + "」 지우면 폰에서도 사라져요."
        confirmTitle: "삭제"
        cancelTitle: "그대로 두기"
        destructive: true
        visible: view.page.deleteRequestTitle !== ""
        onAccepted: view.page.confirmDelete()
        onRejected: view.page.cancelDelete()
    }
}
