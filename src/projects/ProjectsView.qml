import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The projects page: the board (or its loading, failed or empty state) on the left, the
// toasts over both, and the new-project sheet.
Item {
    id: root

    required property ProjectsPageModel page
    readonly property ProjectBoardViewModel board: page.board
    readonly property LoadStatus status: board.status
    // The height the board's page may fill below the header rows.
    readonly property real pageHeight: left.availableHeight
    // The board keeps 400 beside an open detail panel, less only when the panel would go below
    // 300; the panel gets the rest, past the split's 1-point handle.
    readonly property real boardFloor: Math.max(0, Math.min(root.page.hasSelectedProject ? 400 : 500,
                                                            split.width - 1 - (root.page.hasSelectedProject ? 300 : 0)))
    readonly property real detailRoom: Math.max(0, split.width - 1 - boardFloor)

    Component.onCompleted: page.refresh()

    // Each step of a review, and the board after it, opens at its top rather than where the
    // step before was scrolled to.
    readonly property string reviewStep: !page.review.isReviewing ? "board"
        : page.review.hasCard ? "card " + page.review.progressText + page.review.cardTitle : "closing"
    onReviewStepChanged: left.ScrollBar.vertical.position = 0

    SplitView {
        id: split
        anchors.fill: parent
        orientation: Qt.Horizontal
        handle: Rectangle {
            implicitWidth: 1
            color: ThemeColor.controlBorder
        }

        CorvelScrollView {
            id: left
            objectName: "projectsScroll"
            // Gives way below its minimum when the window is narrower: the board scrolls sideways.
            SplitView.minimumWidth: root.boardFloor
            SplitView.fillWidth: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            Loader {
                width: left.availableWidth
                height: Math.max(implicitHeight, left.availableHeight)
                sourceComponent: root.status.isFailed ? failed
                    : root.status.isLoaded ? (root.page.hasProjects ? loaded : empty)
                    : loading
            }
        }

        Loader {
            id: right
            objectName: "detailPane"
            active: root.page.hasSelectedProject
            visible: active
            // Never wider than what the board leaves: the panel's edge, its menu and its close
            // button stay in the window at any width the window allows.
            SplitView.minimumWidth: Math.min(300, root.detailRoom)
            SplitView.preferredWidth: 360
            SplitView.maximumWidth: Math.min(400, root.detailRoom)
            sourceComponent: ProjectDetailView {
                detail: ProjectDetailModel {
                    board: root.board
                    records: root.page.goals
                    projectId: root.board.selectedProjectId
                }
                onCloseRequested: root.board.selectedProjectId = ""
                onEditRequested: root.page.openEditProject(root.board.selectedProjectId)
                onDeleteRequested: root.page.requestDeleteProject(root.board.selectedProjectId)
            }
        }
    }

    // Escape closes the detail panel unless a sheet over the page takes it.
    Shortcut {
        sequence: "Escape"
        enabled: root.visible && root.page.hasSelectedProject && !root.page.isCreatingProject
        onActivated: root.board.selectedProjectId = ""
    }

    Component {
        id: loading
        Column {
            id: skeleton
            objectName: "projectsLoading"
            padding: 20
            spacing: 18
            Repeater {
                model: 3
                Column {
                    width: skeleton.width - 40
                    spacing: 8
                    SkeletonBar { width: parent.width; widthRatio: 0.6; height: 16 }
                    SkeletonBar { width: parent.width; widthRatio: 0.4; height: 12 }
                    SkeletonBar { width: parent.width; widthRatio: 1.0; height: 8 }
                }
            }
        }
    }

    Component {
        id: failed
        ErrorStateView {
            objectName: "projectsFailed"
            message: root.status.message
            onRetry: root.page.refresh()
        }
    }

    Component {
        id: empty
        Column {
            objectName: "projectsEmpty"
            spacing: 0

            CorvelPageHeader { width: parent.width; title: "프로젝트" }
            Item { width: 1; height: 100 }
            Column {
                width: parent.width
                spacing: 14
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 56
                    height: 56
                    name: "folder.badge.plus"
                    weight: Font.Thin
                    color: ThemeColor.secondaryText
                    opacity: 0.6
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "아직 프로젝트가 없어요"
                    font: Kit.font(15, Font.DemiBold)
                    color: ThemeColor.primaryText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(320, implicitWidth)
                    text: "여러 날 이어지는 일을 프로젝트로 묶어 두면 할일과 기록이 그 아래로 모여요."
                    font: Kit.font(13)
                    color: ThemeColor.secondaryText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: createButton.implicitWidth
                    height: createButton.implicitHeight + 2
                    CorvelPrimaryButtonStyle {
                        id: createButton
                        objectName: "createProjectButton"
                        y: 2
                        text: "프로젝트 만들기"
                        onClicked: root.page.openNewProject()
                    }
                }
            }
        }
    }

    Component {
        id: loaded
        ProjectBoardScreen {
            page: root.page
            availableHeight: root.pageHeight
            onNewProject: root.page.openNewProject()
        }
    }

    // The create toast sits above the board's so both can show at once.
    FocusToast {
        objectName: "boardToast"
        controller: root.board.toast
        actionTitle: root.board.hasUndo ? root.board.undoTitle : ""
        onActionTriggered: root.board.runUndo()
    }
    FocusToast {
        objectName: "createToast"
        anchors.bottomMargin: root.board.toast.isShown ? 56 : 0
        controller: root.page.goals.toast
    }

    CorvelSheet {
        id: sheet
        objectName: "newProjectSheet"
        closePolicy: Popup.NoAutoClose
        padding: 0
        focus: true
        visible: root.page.isCreatingProject
        contentItem: Loader {
            focus: true
            active: root.page.draft !== null
            sourceComponent: GoalProjectEditorView {
                draft: root.page.draft
                areaReadByAI: root.page.areasReadByAI
                maximumHeight: sheet.parent ? sheet.parent.height - 48 : Infinity
            }
        }
    }

    CorvelConfirmDialog {
        objectName: "deleteProjectDialog"
        title: "이 프로젝트를 삭제할까요?"
        message: root.page.hasPhone ? "지우면 폰에서도 사라져요." : "지우면 되돌릴 수 없어요."
        confirmTitle: "삭제"
        cancelTitle: "그대로 두기"
        destructive: true
        visible: root.page.deleteRequestName !== ""
        onAccepted: root.page.confirmDeleteProject()
        onClosed: root.page.cancelDeleteProject()
    }
}
