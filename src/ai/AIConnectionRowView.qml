import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// One connection of the AI connections view, laid out from what the model decided.
Rectangle {
    id: rowView

    // One entry of AIConnectionsModel.rows.
    property var row: ({})
    signal triggered(string action)
    signal modelChosen(string value)

    implicitWidth: column.implicitWidth + 24
    implicitHeight: column.implicitHeight + 24
    radius: 8
    color: Qt.rgba(ThemeColor.secondaryText.r, ThemeColor.secondaryText.g, ThemeColor.secondaryText.b, 0.06)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            SymbolIcon {
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
                name: rowView.row.servedByCloud ? "cloud" : "laptopcomputer"
                color: ThemeColor.primaryText
            }
            Label {
                textFormat: Text.PlainText
                text: rowView.row.providerName || ""
                font.weight: Font.Medium
                color: ThemeColor.primaryText
            }
            Label {
                visible: rowView.row.isPrimary === true
                text: "사용 중"
                font.pixelSize: 10
                color: ThemeColor.secondaryText
            }
            Item { Layout.fillWidth: true }
            Row {
                visible: controlItems.count > 0
                spacing: 6
                Repeater {
                    id: controlItems
                    model: rowView.row.controls || []
                    delegate: Loader {
                        required property var modelData
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        sourceComponent: modelData.isButton ? controlButton : controlText
                        property var control: modelData
                    }
                }
            }
        }

        RowLayout {
            visible: rowView.row.showsModelPicker === true
            spacing: 6
            Label {
                text: "연산 모델"
                color: ThemeColor.primaryText
            }
            PlainComboBox {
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
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: rowView.row.executorLine || ""
            font.pixelSize: 10
            color: ThemeColor.secondaryText
            elide: Text.ElideRight
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: (rowView.row.accountLine || "") !== ""
            text: rowView.row.accountLine || ""
            font.pixelSize: 10
            color: ThemeColor.primaryText
            elide: Text.ElideRight
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: (rowView.row.claudeNote || "") !== ""
            text: rowView.row.claudeNote || ""
            font.pixelSize: 10
            color: ThemeColor.secondaryText
            wrapMode: Text.Wrap
        }
    }

    Component {
        id: controlButton
        CorvelSecondaryButtonStyle {
            controlSize: ControlSize.Small
            text: control.title
            enabled: control.enabled
            onClicked: rowView.triggered(control.action)
        }
    }
    Component {
        id: controlText
        Label {
            textFormat: Text.PlainText
            text: control.title
            font.pixelSize: 10
            color: ThemeColor.secondaryText
        }
    }
}
