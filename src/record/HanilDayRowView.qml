import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// One row of a day with a hanil picture: the verdict, the day flow's head or one of its rows,
// time per project with the journal's first entries beside it, a further journal entry in the
// right-hand column, or the room at the end.
Loader {
    id: root

    required property RecordViewModel viewModel
    // The row's values (RecordViewModel's page rows), read as they change.
    required property var row

    // The journal's column, as the time per project and the journal share the width.
    readonly property real columnWidth: (width - 40 - 32) / 2

    sourceComponent: {
        switch (row.rowKind) {
        case "verdict": return verdictPart
        case "flowHead": return flowHead
        case "flow": return flowRow
        case "columns": return columns
        case "journal": return journalRow
        default: return dayEnd
        }
    }

    Component {
        id: verdictPart
        Column {
            // Verdict: the paragraph, or the heading with a note that the night will bring one.
            Column {
                visible: root.viewModel.verdict !== ""
                width: root.width
                topPadding: 8
                CorvelSectionTitle { title: "판정"; horizontalPadding: 20 }
                Text {
                    objectName: "verdict"
                    x: 20
                    width: Math.min(680, root.width - 40)
                    text: root.viewModel.verdict
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Kit.font(13)
                    color: ThemeColor.primaryText
                }
            }
            Row {
                visible: root.viewModel.verdict === ""
                x: 20
                topPadding: 8
                spacing: 8
                CorvelSectionTitle { id: verdictTitle; title: "판정" }
                Text {
                    objectName: "verdictPending"
                    y: verdictTitle.height - 6 - implicitHeight
                    text: "밤에 정리돼요"
                    font: Kit.font(11)
                    color: ThemeColor.tertiaryText
                }
            }
        }
    }

    Component {
        id: flowHead
        Item {
            implicitHeight: head.implicitHeight
            DayFlowView {
                id: head
                x: 20
                width: parent.width - 40
                topPadding: 8
                // The room before the first row.
                bottomPadding: root.viewModel.dayFlow.rows.count > 0 ? 8 : 0
                dayFlow: root.viewModel.dayFlow
            }
        }
    }

    Component {
        id: flowRow
        Item {
            implicitHeight: line.implicitHeight
            DayFlowRowView {
                id: line
                x: 20
                width: parent.width - 40
                dayFlow: root.viewModel.dayFlow
                row: root.row
            }
        }
    }

    Component {
        id: columns
        Item {
            implicitHeight: 8 + layout.implicitHeight
            RowLayout {
                id: layout
                readonly property real columnWidth: (width - spacing) / 2
                x: 20
                y: 8
                width: parent.width - 40
                spacing: 32

                ColumnLayout {
                    id: allocationColumn
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: layout.columnWidth
                    spacing: 6
                    CorvelSectionTitle { title: "시간 배분" }
                    Column {
                        Layout.fillWidth: true
                        visible: allocationRows.count > 0
                        spacing: 6
                        Repeater {
                            id: allocationRows
                            model: root.viewModel.allocation
                            delegate: RowLayout {
                                required property string projectName
                                required property string durationText
                                required property real fraction
                                width: parent.width
                                spacing: 10
                                Text {
                                    Layout.preferredWidth: 150
                                    text: projectName
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: Kit.font(13)
                                    color: ThemeColor.primaryText
                                }
                                Item {
                                    id: barArea
                                    Layout.fillWidth: true
                                    implicitHeight: 10
                                    Rectangle {
                                        objectName: "allocationBar"
                                        width: root.viewModel.barWidth(fraction, barArea.width)
                                        height: parent.height
                                        radius: 3
                                        color: ThemeColor.accent
                                    }
                                }
                                Item {
                                    Layout.preferredWidth: 70
                                    implicitHeight: duration.implicitHeight
                                    TabularText {
                                        id: duration
                                        anchors.right: parent.right
                                        text: durationText
                                        font: Kit.font(12)
                                        color: ThemeColor.secondaryText
                                    }
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: layout.columnWidth
                    spacing: 6
                    CorvelSectionTitle { title: "작업일지" }
                    Text {
                        visible: root.viewModel.journal.count === 0
                        text: "기록이 없어요"
                        font: Kit.font(11)
                        color: ThemeColor.tertiaryText
                    }
                    Column {
                        Layout.fillWidth: true
                        visible: besideEntries.count > 0
                        spacing: 6
                        Repeater {
                            id: besideEntries
                            model: root.row.beside
                            delegate: JournalEntryView {
                                required property var modelData
                                width: parent.width
                                viewModel: root.viewModel
                                entry: modelData
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: journalRow
        Item {
            implicitHeight: 6 + journalEntry.implicitHeight
            JournalEntryView {
                id: journalEntry
                x: 20 + root.columnWidth + 32
                y: 6
                width: root.columnWidth
                viewModel: root.viewModel
                entry: root.row
            }
        }
    }

    Component {
        id: dayEnd
        Item { implicitHeight: 40 }
    }
}
