import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// One entry of the journal: a time group's label, or an episode whose right-click menu moves it
// to another project.
Loader {
    id: root

    required property RecordViewModel viewModel
    // The entry's values: a journal row's, as a map or as a list row's model values.
    required property var entry
    readonly property bool isGroup: entry.isGroup === true
    readonly property string label: entry.label || ""
    readonly property string hanilId: entry.hanilId || ""
    readonly property string hourText: entry.hourText || ""
    readonly property string name: entry.name || ""
    readonly property string durationText: entry.durationText || ""

    function tinted(color, opacity) { return Qt.rgba(color.r, color.g, color.b, opacity) }

    sourceComponent: isGroup ? groupLabel : journalRow

    Component {
        id: groupLabel
        Text {
            textFormat: Text.PlainText
            topPadding: 4
            text: root.label
            font: Kit.font(11)
            color: ThemeColor.tertiaryText
        }
    }

    Component {
        id: journalRow
        Rectangle {
            objectName: "journalRow-" + root.hanilId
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
                    text: root.hourText
                    font: Kit.font(11)
                    color: ThemeColor.tertiaryText
                }
                Text {
                    Layout.fillWidth: true
                    text: root.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Kit.font(13)
                    color: ThemeColor.primaryText
                }
                TabularText {
                    text: root.durationText
                    font: Kit.font(12)
                    color: ThemeColor.secondaryText
                }
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => moveMenu.popup()
            }

            CorvelMenu {
                id: moveMenu
                objectName: "moveMenu"
                CorvelMenu {
                    id: projectMenu
                    objectName: "moveProjectMenu"
                    title: "다른 프로젝트로 옮기기"

                    Instantiator {
                        model: root.viewModel.projectChoices
                        delegate: CorvelMenuItem {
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
                            onTriggered: root.viewModel.startMove(root.hanilId, key)
                        }
                        onObjectAdded: (index, object) => projectMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => projectMenu.removeItem(object)
                    }
                    CorvelMenuSeparator {}
                    CorvelMenuItem {
                        objectName: "moveToNone"
                        text: "미분류로"
                        onTriggered: root.viewModel.startMove(root.hanilId, "")
                    }
                }
            }
        }
    }
}
