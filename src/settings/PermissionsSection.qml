import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The permissions tab: a card with one row per reading permission and, when the page can
// test it, the browser link. Looked at again every 3 s while shown.
ColumnLayout {
    id: root

    required property PermissionsViewModel model
    // True while the page runs its browser connection test.
    property bool isConnectingBrowser: false
    // The page's connection test; null: no browser row.
    property var connectBrowserAction: null

    readonly property color orange: "#FF9500"

    function tone(name) {
        return name === "green" ? ThemeColor.systemGreen : name === "orange" ? root.orange : ThemeColor.secondaryText
    }

    spacing: 12
    Component.onCompleted: root.model.appear()
    Component.onDestruction: root.model.disappear()

    Label {
        objectName: "permissions-unsupported-desktop"
        visible: root.model.readsNothingHere
        Layout.fillWidth: true
        text: root.model.unsupportedDesktopMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Kit.font(12, Font.DemiBold)
        color: ThemeColor.systemRed
    }

    component PermissionLine: RowLayout {
        id: line
        property string icon
        property string iconTone
        property string title
        property string stateText
        property string stateTone
        property string description
        property string buttonTitle
        property bool buttonEnabled: true
        property string buttonName
        signal pressed()

        Layout.fillWidth: true
        Layout.topMargin: 10
        Layout.bottomMargin: 10
        spacing: 12

        SymbolIcon {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            Layout.preferredWidth: 17
            Layout.preferredHeight: 17
            name: line.icon
            color: root.tone(line.iconTone)
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3
            RowLayout {
                spacing: 8
                Label { text: line.title; textFormat: Text.PlainText; font: Kit.font(13, Font.DemiBold); color: ThemeColor.primaryText }
                Label { text: line.stateText; textFormat: Text.PlainText; font: Kit.font(11); color: root.tone(line.stateTone) }
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: line.description
                font: Kit.font(11)
                color: ThemeColor.secondaryText
                wrapMode: Text.Wrap
            }
        }
        CorvelSecondaryButtonStyle {
            objectName: line.buttonName
            Layout.alignment: Qt.AlignTop
            visible: line.buttonTitle !== ""
            enabled: line.buttonEnabled
            controlSize: ControlSize.Small
            text: line.buttonTitle
            onClicked: line.pressed()
        }
    }

    Rectangle {
        objectName: "permissions-card"
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight
        radius: 10
        color: Qt.rgba(ThemeColor.secondaryText.r, ThemeColor.secondaryText.g, ThemeColor.secondaryText.b, 0.08)

        ColumnLayout {
            id: card
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 0

            Column {
                Layout.fillWidth: true
                Repeater {
                    id: permissions
                    model: root.model.rows
                    ColumnLayout {
                        id: permission
                        required property int index
                        required property string kind
                        required property string icon
                        required property string iconTone
                        required property string title
                        required property string stateText
                        required property string stateTone
                        required property string description
                        required property string buttonTitle
                        // The card's width, not the column's: a column whose rows take its width
                        // has none of its own, and the layout leaves it out when it is alone.
                        width: card.width
                        spacing: 0
                        PermissionLine {
                            icon: permission.icon
                            iconTone: permission.iconTone
                            title: permission.title
                            stateText: permission.stateText
                            stateTone: permission.stateTone
                            description: permission.description
                            buttonTitle: permission.buttonTitle
                            buttonName: "permission-open-" + permission.kind
                            onPressed: root.model.grant(permission.kind)
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            height: 1
                            color: ThemeColor.controlBorder
                            visible: permission.index < permissions.count - 1 || root.connectBrowserAction !== null
                        }
                    }
                }
            }

            PermissionLine {
                objectName: "permission-browser-row"
                visible: root.connectBrowserAction !== null
                readonly property var texts: root.model.browserRow(root.model.browserLink, root.isConnectingBrowser)
                icon: texts.icon
                iconTone: texts.iconTone
                title: texts.title
                stateText: texts.stateText
                stateTone: texts.stateTone
                description: texts.description
                buttonTitle: texts.buttonTitle
                buttonEnabled: texts.buttonEnabled
                buttonName: "permission-connect-browser"
                onPressed: if (root.connectBrowserAction) root.connectBrowserAction()
            }
        }
    }
}
