import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// One row of a report's page (ReportDetailModel's page rows): the head, a section's title, one
// chunk, timeline group or time-table row, the totals, tomorrow's step, the patterns, or the room
// at the end. The page column sits 28 in from the left, at most 720 wide; each row carries the
// room above it.
Item {
    id: root

    property ReportDetailModel report
    // The row's values, read as they change.
    property var row
    // The room at the page's end.
    property real endSpace: 28

    readonly property string rowKind: row.rowKind
    readonly property real gap: {
        switch (rowKind) {
        case "chunk": return row.isFirst ? 10 : 4
        case "timelineHead": return 10 + 4
        case "timeline": return row.isFirst ? 6 : 0
        case "table": return row.isFirst ? 12 : 10
        case "tableTotals": return 10
        case "end": return 0
        default: return 28
        }
    }

    function tinted(color, opacity) { return Qt.rgba(color.r, color.g, color.b, opacity) }

    implicitHeight: rowKind === "end" ? endSpace : gap + part.implicitHeight
    height: implicitHeight

    Loader {
        id: part
        x: 28
        y: root.gap
        width: Math.min(720, root.width - 56)
        // A row on its way out may outlive its report.
        active: root.report !== null
        sourceComponent: {
            switch (root.rowKind) {
            case "head": return headPart
            case "chunksTitle": return chunksTitle
            case "chunk": return chunkPart
            case "timelineHead": return timelineHead
            case "timeline": return timelinePart
            case "tableTitle": return tableTitle
            case "table": return tablePart
            case "tableTotals": return tableTotals
            case "next": return nextPart
            case "patterns": return patternsPart
            default: return null
            }
        }
    }

    Component {
        id: headPart
        ColumnLayout {
            spacing: 18
            ColumnLayout {
                spacing: 4
                Label { text: root.report.periodText; textFormat: Text.PlainText; font.pixelSize: 18; font.weight: Font.Bold; color: ThemeColor.primaryText }
                Label { text: root.report.kindLabel; textFormat: Text.PlainText; font.pixelSize: 11; color: ThemeColor.secondaryText }
            }
            Label {
                Layout.fillWidth: true
                visible: root.report.verdictLine.length > 0
                text: root.report.verdictLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 15
                lineHeightMode: Text.FixedHeight
                lineHeight: 25
                color: ThemeColor.primaryText
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: stats.implicitHeight + 28
                radius: 12
                color: root.tinted(ThemeColor.secondaryText, 0.06)
                Row {
                    id: stats
                    x: 16
                    y: 14
                    Repeater {
                        model: root.report.stats
                        delegate: Row {
                            required property int index
                            required property string title
                            required property string value
                            required property string subLine
                            Item {
                                visible: index > 0
                                width: visible ? 33 : 0
                                height: 30
                                Rectangle { x: 16; width: 1; height: 30; color: root.tinted(ThemeColor.secondaryText, 0.15) }
                            }
                            Column {
                                width: Math.max(96, implicitWidth)
                                spacing: 3
                                Label { text: title; textFormat: Text.PlainText; font.pixelSize: 11; color: ThemeColor.secondaryText }
                                TabularText { text: value; font.pixelSize: 16; font.weight: Font.DemiBold; color: ThemeColor.primaryText }
                                Label { visible: subLine.length > 0; text: subLine; textFormat: Text.PlainText; font: Kit.font(10.5, Font.Normal); color: ThemeColor.tertiaryText }
                            }
                        }
                    }
                }
            }
            CorvelDisclosure {
                objectName: "intentsDisclosure"
                Layout.fillWidth: true
                expanded: root.report.intentsOpen
                onExpandedChanged: root.report.intentsOpen = expanded
                visible: root.report.intents.rowCount() > 0
                title: "하려던 일 살펴보기"
                Item { width: 1; height: 10 }
                Repeater {
                    model: root.report.intents
                    delegate: RowLayout {
                        required property string title
                        required property string detail
                        required property string symbol
                        required property bool dimmed
                        width: parent ? parent.width : 0
                        spacing: 10
                        SymbolIcon {
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: 14
                            Layout.preferredHeight: 11
                            name: symbol
                            color: dimmed ? ThemeColor.tertiaryText : ThemeColor.secondaryText
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label { Layout.fillWidth: true; text: title; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 13; color: dimmed ? ThemeColor.secondaryText : ThemeColor.primaryText }
                            Label { Layout.fillWidth: true; visible: detail.length > 0; text: detail; textFormat: Text.PlainText; wrapMode: Text.Wrap; font: Kit.font(10.5, Font.Normal); color: ThemeColor.tertiaryText }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: chunksTitle
        Label { text: "무슨 일이 있었나"; font.pixelSize: 13; font.weight: Font.DemiBold; color: ThemeColor.primaryText }
    }

    Component {
        id: chunkPart
        Item {
            implicitHeight: chunkRow.implicitHeight + 16
            RowLayout {
                id: chunkRow
                readonly property string kind: root.row.kind ?? ""
                readonly property string title: root.row.title ?? ""
                readonly property string detail: root.row.detail ?? ""
                readonly property string timeText: root.row.timeText ?? ""
                readonly property string minutesText: root.row.minutesText ?? ""
                readonly property bool dimmed: root.row.dimmed ?? false
                readonly property color color: root.row.color ?? "transparent"
                readonly property string project: root.row.project ?? ""
                readonly property var bullets: root.row.bullets
                readonly property var slotLines: root.row.slotLines
                readonly property bool isSlot: kind === "slot"
                y: 8
                width: parent.width
                spacing: 12
                Column {
                    width: 82
                    Layout.preferredWidth: 82
                    Layout.alignment: Qt.AlignTop
                    spacing: 2
                    TabularText { anchors.right: parent.right; visible: chunkRow.timeText.length > 0; text: chunkRow.timeText; font: Kit.font(10.5, Font.Normal); color: ThemeColor.secondaryText }
                    TabularText { anchors.right: parent.right; visible: chunkRow.minutesText.length > 0; text: chunkRow.minutesText; font: Kit.font(10.5, Font.Normal); color: ThemeColor.tertiaryText }
                }
                Item {
                    Layout.preferredWidth: 4
                    Layout.fillHeight: true
                    Layout.minimumHeight: 22
                    Rectangle {
                        visible: !chunkRow.isSlot
                        anchors.fill: parent
                        radius: 3
                        color: chunkRow.dimmed ? root.tinted(ThemeColor.secondaryText, 0.3) : chunkRow.color
                    }
                    SymbolIcon {
                        visible: chunkRow.isSlot
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 11; height: 11
                        name: "calendar"
                        color: ThemeColor.tertiaryText
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: chunkRow.isSlot ? 2 : 5
                    RowLayout {
                        spacing: 6
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: chunkRow.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            font.weight: chunkRow.isSlot ? Font.Normal : Font.DemiBold
                            color: chunkRow.isSlot ? ThemeColor.secondaryText : ThemeColor.primaryText
                        }
                        Label {
                            visible: chunkRow.project.length > 0
                            text: chunkRow.project
                            textFormat: Text.PlainText
                            font: Kit.font(10.5, Font.Medium)
                            color: ThemeColor.secondaryText
                            leftPadding: 7; rightPadding: 7; topPadding: 2; bottomPadding: 2
                            background: Rectangle { radius: height / 2; color: root.tinted(ThemeColor.secondaryText, 0.15) }
                        }
                    }
                    Label {
                        visible: chunkRow.isSlot
                        text: chunkRow.detail
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: ThemeColor.tertiaryText
                    }
                    Column {
                        Layout.fillWidth: true
                        visible: bulletRepeater.count > 0
                        spacing: chunkRow.isSlot ? 2 : 5
                        Repeater {
                            id: bulletRepeater
                            model: chunkRow.bullets
                            delegate: RowLayout {
                                required property string modelData
                                width: parent.width
                                spacing: 7
                                Label { Layout.alignment: Qt.AlignTop; text: "·"; color: ThemeColor.tertiaryText }
                                Label { Layout.fillWidth: true; text: modelData; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 13; color: chunkRow.dimmed ? ThemeColor.secondaryText : ThemeColor.primaryText }
                            }
                        }
                    }
                    Column {
                        Layout.fillWidth: true
                        visible: slotLineRepeater.count > 0
                        spacing: chunkRow.isSlot ? 2 : 5
                        Repeater {
                            id: slotLineRepeater
                            model: chunkRow.slotLines
                            delegate: RowLayout {
                                required property string modelData
                                width: parent.width
                                spacing: 6
                                SymbolIcon { Layout.alignment: Qt.AlignTop; Layout.topMargin: 2; Layout.preferredWidth: 10.5; Layout.preferredHeight: 10.5; name: "calendar"; color: ThemeColor.tertiaryText }
                                Label { Layout.fillWidth: true; text: modelData; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 11; color: ThemeColor.secondaryText }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: timelineHead
        CorvelDisclosure {
            objectName: "timelineDisclosure"
            title: "시간대별로 보기"
            expanded: root.report.timelineOpen
            onExpandedChanged: root.report.timelineOpen = expanded
        }
    }

    Component {
        id: timelinePart
        RowLayout {
            id: groupRow
            objectName: "timelineGroupRow"
            readonly property string timeText: root.row.timeText ?? ""
            readonly property color color: root.row.color ?? "transparent"
            readonly property string project: root.row.project ?? ""
            readonly property string title: root.row.title ?? ""
            readonly property string minutesText: root.row.minutesText ?? ""
            readonly property var entryLabels: root.row.entryLabels
            readonly property var entryMinutes: root.row.entryMinutes
            width: parent ? parent.width : 0
            spacing: 12
            TabularText { Layout.preferredWidth: 92; Layout.alignment: Qt.AlignTop; Layout.topMargin: 5; text: groupRow.timeText; font.pixelSize: 11; color: ThemeColor.secondaryText }
            Rectangle { Layout.preferredWidth: 3; Layout.fillHeight: true; Layout.minimumHeight: 16; Layout.topMargin: 5; Layout.bottomMargin: 5; radius: 3; color: groupRow.color }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 5
                Layout.bottomMargin: 5
                spacing: 3
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Label { Layout.fillWidth: true; text: groupRow.project.length > 0 ? groupRow.project : groupRow.title; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 11; font.weight: groupRow.project.length > 0 ? Font.DemiBold : Font.Normal; color: ThemeColor.primaryText }
                    TabularText { text: groupRow.minutesText; font.pixelSize: 11; color: ThemeColor.tertiaryText }
                }
                Column {
                    Layout.fillWidth: true
                    visible: entryRepeater.count > 0
                    spacing: 3
                    Repeater {
                        id: entryRepeater
                        model: groupRow.project.length > 0 ? groupRow.entryLabels : []
                        delegate: RowLayout {
                            required property int index
                            required property string modelData
                            width: parent.width
                            spacing: 6
                            Label { text: "·"; color: ThemeColor.tertiaryText }
                            Label { Layout.fillWidth: true; text: modelData; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 11; color: ThemeColor.secondaryText }
                            TabularText { text: groupRow.entryMinutes[index]; font.pixelSize: 11; color: ThemeColor.tertiaryText }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: tableTitle
        Label { text: "시간 배분"; font.pixelSize: 13; font.weight: Font.DemiBold; color: ThemeColor.primaryText }
    }

    Component {
        id: tablePart
        ColumnLayout {
            id: tableRow
            readonly property string title: root.row.title ?? ""
            readonly property bool estimated: root.row.estimated
            readonly property string minutesText: root.row.minutesText ?? ""
            readonly property string percentText: root.row.percentText
            readonly property real fill: root.row.fill
            readonly property color color: root.row.color ?? "transparent"
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Label { text: tableRow.title; textFormat: Text.PlainText; font.pixelSize: 13; color: ThemeColor.primaryText }
                Label {
                    visible: tableRow.estimated
                    text: "추정"
                    font: Kit.font(10.5, Font.Medium)
                    color: ThemeColor.secondaryText
                    leftPadding: 6; rightPadding: 6; topPadding: 2; bottomPadding: 2
                    background: Rectangle { radius: height / 2; color: root.tinted(ThemeColor.secondaryText, 0.14) }
                }
                Item { Layout.fillWidth: true }
                TabularText { text: tableRow.minutesText; font.pixelSize: 13; color: ThemeColor.secondaryText }
                Item {
                    Layout.preferredWidth: 34
                    implicitHeight: percent.implicitHeight
                    TabularText { id: percent; anchors.right: parent.right; text: tableRow.percentText; font.pixelSize: 11; color: ThemeColor.tertiaryText }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 10
                radius: 4
                color: root.tinted(ThemeColor.secondaryText, 0.12)
                Rectangle {
                    height: parent.height
                    width: Math.max(4, parent.width * tableRow.fill)
                    radius: 4
                    color: tableRow.color
                    opacity: tableRow.estimated ? 0.55 : 1
                }
            }
        }
    }

    Component {
        id: tableTotals
        ColumnLayout {
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 2
                spacing: 3
                Rectangle { Layout.fillWidth: true; Layout.topMargin: 2; Layout.bottomMargin: 2; implicitHeight: 1; color: root.tinted(ThemeColor.secondaryText, 0.2) }
                Label { text: root.report.totalsLine; textFormat: Text.PlainText; font.pixelSize: 11; font.weight: Font.Medium; color: ThemeColor.secondaryText }
                Label { text: "집중한 시간은 휴식·미분류를 뺀 값이에요."; font.pixelSize: 11; color: ThemeColor.tertiaryText }
            }
            Label {
                visible: root.report.hasEstimated
                text: "'추정'은 프로젝트 규칙에 안 잡힌 시간을 AI가 묶어 본 거예요."
                font.pixelSize: 11
                color: ThemeColor.tertiaryText
            }
        }
    }

    Component {
        id: nextPart
        ColumnLayout {
            visible: root.report.hasNextStep
            spacing: 10
            Label { text: "내일"; font.pixelSize: 13; font.weight: Font.DemiBold; color: ThemeColor.primaryText }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: nextColumn.implicitHeight + 28
                radius: 12
                color: root.tinted(ThemeColor.accent, 0.07)
                ColumnLayout {
                    id: nextColumn
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 8
                    Label { Layout.fillWidth: true; text: root.report.nextTitle; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 13; font.weight: Font.DemiBold; color: ThemeColor.primaryText }
                    Label { Layout.fillWidth: true; visible: root.report.nextWhy.length > 0; text: root.report.nextWhy; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 11; color: ThemeColor.secondaryText }
                    Label {
                        visible: root.report.goalChip.length > 0
                        text: root.report.goalChip
                        textFormat: Text.PlainText
                        font: Kit.font(10.5, Font.Medium)
                        color: ThemeColor.accentText
                        leftPadding: 8; rightPadding: 8; topPadding: 3; bottomPadding: 3
                        background: Rectangle { radius: height / 2; color: root.tinted(ThemeColor.accent, 0.12) }
                    }
                }
            }
        }
    }

    Component {
        id: patternsPart
        ColumnLayout {
            visible: root.report.patterns.rowCount() > 0
            spacing: 8
            Label { text: root.report.patternsTitle; textFormat: Text.PlainText; font.pixelSize: 13; font.weight: Font.DemiBold; color: ThemeColor.primaryText }
            Column {
                Layout.fillWidth: true
                visible: patternRepeater.count > 0
                spacing: 8
                Repeater {
                    id: patternRepeater
                    model: root.report.patterns
                    delegate: RowLayout {
                        required property string title
                        width: parent.width
                        spacing: 8
                        Label { Layout.alignment: Qt.AlignTop; text: "•"; color: ThemeColor.secondaryText }
                        Label { Layout.fillWidth: true; text: title; textFormat: Text.PlainText; wrapMode: Text.Wrap; color: ThemeColor.primaryText }
                    }
                }
            }
        }
    }
}
