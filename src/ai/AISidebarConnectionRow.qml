import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// One connection in the sidebar's AI panel: a click makes it the AI in use.
Rectangle {
    id: rowView

    // One entry of AISidebarModel.rows.
    property var row: ({})
    signal selected()
    signal modelChosen(string value)

    implicitWidth: column.implicitWidth + 22
    implicitHeight: column.implicitHeight + 22
    radius: 8
    color: row.isPrimary ? Qt.rgba(ThemeColor.accent.r, ThemeColor.accent.g, ThemeColor.accent.b, 0.07)
                         : Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.035)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 11
        spacing: 7

        AbstractButton {
            Layout.fillWidth: true
            enabled: rowView.row.selectable === true
            onClicked: rowView.selected()
            implicitHeight: header.implicitHeight
            contentItem: RowLayout {
                id: header
                spacing: 6
                SymbolIcon {
                    Layout.preferredWidth: 13
                    Layout.preferredHeight: 13
                    name: rowView.row.isCodex ? "terminal" : "sun.max"
                    color: ThemeColor.primaryText
                }
                Label {
                    textFormat: Text.PlainText
                    text: rowView.row.providerName || ""
                    font.weight: Font.Medium
                    color: ThemeColor.primaryText
                }
                Item { Layout.fillWidth: true }
                Label {
                    textFormat: Text.PlainText
                    text: rowView.row.stateText || ""
                    font.pixelSize: 10
                    color: ThemeColor.secondaryText
                }
                SymbolIcon {
                    visible: rowView.row.isPrimary === true
                    Layout.preferredWidth: 13
                    Layout.preferredHeight: 13
                    name: "checkmark.circle.fill"
                    color: ThemeColor.accent
                }
            }
        }

        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: rowView.row.executorName || ""
            font.pixelSize: 10
            color: ThemeColor.secondaryText
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        RowLayout {
            visible: rowView.row.showsModelPicker === true
            spacing: 6
            Label {
                text: "모델"
                color: ThemeColor.primaryText
            }
            PlainComboBox {
                Layout.fillWidth: true
                model: rowView.row.modelOptions || []
                // As tall as the kit's regular buttons beside it.
                implicitHeight: 28
                textRole: "label"
                valueRole: "value"
                currentIndex: rowView.row.selectedModelIndex !== undefined ? rowView.row.selectedModelIndex : -1
                enabled: rowView.row.modelPickerEnabled === true
                onActivated: (index) => rowView.modelChosen(rowView.row.modelOptions[index].value)
            }
        }

        Label {
            Layout.fillWidth: true
            visible: rowView.row.showsClaudeNote === true
            text: "모델별 사용 가능 여부는 Claude 구독에 따라 달라요."
            font.pixelSize: 10
            color: ThemeColor.secondaryText
            wrapMode: Text.Wrap
        }
    }
}
