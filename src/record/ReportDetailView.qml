import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// One daily or weekly report as a page; everything shown comes from the model. The page is one
// list whose rows are made as they come on screen.
Item {
    id: root

    required property ReportDetailModel model

    ListView {
        id: list
        objectName: "reportList"
        // Only the visible rows: the engine makes rows synchronously, so a cache of rows beyond
        // them would hold up the first frame.
        cacheBuffer: 0
        anchors.fill: parent
        clip: true
        model: root.model.pageRows
        ScrollBar.vertical: CorvelScrollBar { policy: ScrollBar.AsNeeded }

        delegate: ReportRowView {
            required property var model
            width: list.width
            report: root.model
            row: model
        }
    }
}
