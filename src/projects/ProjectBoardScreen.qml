import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The loaded projects page: the header with the unlinked-projects caption and the review's
// start, the review status row and banner, then the board; while a review is open, its flow.
Column {
    id: screen

    required property ProjectsPageModel page
    // The page's height: the board takes what the rows above leave, so its scroll bar sits at
    // the bottom.
    property real availableHeight: 0
    readonly property ProjectReviewPresenter review: page.review
    signal newProject()

    spacing: 0

    ProjectReviewFlowView {
        objectName: "reviewFlow"
        visible: screen.review.isReviewing
        width: screen.width
        height: visible ? implicitHeight : 0
        review: screen.review
    }

    CorvelPageHeader {
        visible: !screen.review.isReviewing
        width: screen.width
        title: "프로젝트"
        meta: screen.page.board.unlinkedSummary
        trailing: Item {
            visible: !screen.review.isReviewDue
            implicitWidth: startButton.implicitWidth
            implicitHeight: startButton.implicitHeight + 6
            CorvelSecondaryButtonStyle {
                id: startButton
                objectName: "headerStart"
                y: 6
                controlSize: ControlSize.Small
                text: "점검 시작"
                onClicked: screen.review.start()
            }
        }
    }

    ProjectReviewMetaRow {
        objectName: "reviewMetaRow"
        visible: !screen.review.isReviewing
        x: 20
        width: screen.width - 40
        height: visible ? implicitHeight + 10 : 0
        review: screen.review
    }

    ProjectReviewBanner {
        objectName: "reviewBanner"
        visible: !screen.review.isReviewing && form !== ProjectReviewPresenter.NoBanner
        x: 20
        width: screen.width - 40
        height: visible ? implicitHeight + 10 : 0
        review: screen.review
    }

    ProjectBoardView {
        objectName: "projectBoard"
        visible: !screen.review.isReviewing
        width: screen.width
        height: visible ? Math.max(320, screen.availableHeight - y) : 0
        presenter: screen.page.presenter
        onNewProject: screen.newProject()
    }
}
