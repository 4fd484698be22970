import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import CorvelFocus

// A day with a hanil picture: the verdict, the day's flow, time per project and the journal,
// whose rows move their episode to another project from a right-click menu.
Column {
    id: root

    required property RecordViewModel model

    function tinted(color, opacity) { return Qt.rgba(color.r, color.g, color.b, opacity) }

    spacing: 0

    // Verdict: the paragraph, or the heading with a note that the night will bring one.
    Column {
        visible: root.model.verdict !== ""
        width: root.width
        topPadding: 8
        CorvelSectionTitle { title: "판정"; horizontalPadding: 20 }
        Text {
            objectName: "verdict"
            x: 20
            width: Math.min(680, root.width - 40)
            text: root.model.verdict
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Kit.font(13)
            color: ThemeColor.primaryText
        }
    }
    Row {
        visible: root.model.verdict === ""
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

    DayFlowView {
        x: 20
        width: root.width - 40
        topPadding: 8
        dayFlow: root.model.dayFlow
    }

    Item { width: 1; height: 8 }

    RowLayout {
        id: columns
        readonly property real columnWidth: (width - spacing) / 2
        x: 20
        width: root.width - 40
        spacing: 32

        ColumnLayout {
            id: allocationColumn
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: columns.columnWidth
            spacing: 6
            CorvelSectionTitle { title: "시간 배분" }
            Repeater {
                model: root.model.allocation
                delegate: RowLayout {
                    required property string projectName
                    required property string durationText
                    required property real fraction
                    Layout.fillWidth: true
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
                            width: root.model.barWidth(fraction, barArea.width)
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

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: columns.columnWidth
            spacing: 6
            CorvelSectionTitle { title: "작업일지" }
            Text {
                visible: root.model.journal.count === 0
                text: "기록이 없어요"
                font: Kit.font(11)
                color: ThemeColor.tertiaryText
            }
            Repeater {
                model: root.model.journal
                delegate: Loader {
                    id: journalItem
                    required property bool isGroup
                    required property string label
                    required property string hanilId
                    required property string hourText
                    required property string name
                    required property string durationText
                    Layout.fillWidth: true
                    sourceComponent: isGroup ? groupLabel : journalRow

                    Component {
                        id: groupLabel
                        Text {
                            textFormat: Text.PlainText
                            topPadding: 4
                            text: journalItem.label
                            font: Kit.font(11)
                            color: ThemeColor.tertiaryText
                        }
                    }

                    Component {
                        id: journalRow
                        Rectangle {
                            objectName: "journalRow-" + journalItem.hanilId
                            implicitHeight: rowLayout.implicitHeight + 10
                            radius: 6
                            color: root.tinted(ThemeColor.secondaryText, 0.04)

                            RowLayout {
                                id: rowLayout
                                x: 10
                                y: 5
                                width: parent.width - 20
                                spacing: 10
                                TabularText {
                                    Layout.preferredWidth: 30
                                    text: journalItem.hourText
                                    font: Kit.font(11)
                                    color: ThemeColor.tertiaryText
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: journalItem.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: Kit.font(13)
                                    color: ThemeColor.primaryText
                                }
                                TabularText {
                                    text: journalItem.durationText
                                    font: Kit.font(12)
                                    color: ThemeColor.secondaryText
                                }
                            }

                            TapHandler {
                                acceptedButtons: Qt.RightButton
                                onTapped: (point) => moveMenu.popup()
                            }

                            Menu {
                                id: moveMenu
                                objectName: "moveMenu"
                                Menu {
                                    id: projectMenu
                                    objectName: "moveProjectMenu"
                                    title: "다른 프로젝트로 옮기기"

                                    Instantiator {
                                        model: root.model.projectChoices
                                        delegate: MenuItem {
                                            id: projectItem
                                            required property string key
                                            required property string name
                                            objectName: "moveTo-" + key
                                            contentItem: Row {
                                                spacing: 6
                                                leftPadding: 4
                                                SymbolIcon {
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    width: 13
                                                    height: 13
                                                    name: "folder"
                                                    color: ThemeColor.secondaryText
                                                }
                                                Text {
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    text: projectItem.name
                                                    textFormat: Text.PlainText
                                                    font: Kit.font(13)
                                                    color: ThemeColor.primaryText
                                                }
                                            }
                                            onTriggered: root.model.startMove(journalItem.hanilId, key)
                                        }
                                        onObjectAdded: (index, object) => projectMenu.insertItem(index, object)
                                        onObjectRemoved: (index, object) => projectMenu.removeItem(object)
                                    }
                                    MenuSeparator {}
                                    MenuItem {
                                        objectName: "moveToNone"
                                        text: "미분류로"
                                        onTriggered: root.model.startMove(journalItem.hanilId, "")
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Item { width: 1; height: 40 }
}
