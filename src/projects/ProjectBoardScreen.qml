import QtQuick
import CorvelFocus

// The loaded projects page: the header with the unlinked-projects caption, then the board.
Column {
    id: screen

    required property ProjectsPageModel page
    signal newProject()

    spacing: 0

    CorvelPageHeader {
        width: screen.width
        title: "프로젝트"
        meta: screen.page.board.unlinkedSummary
    }

    ProjectBoardView {
        objectName: "projectBoard"
        width: screen.width
        presenter: screen.page.presenter
        onNewProject: screen.newProject()
    }
}
