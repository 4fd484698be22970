import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The user's computers with this one marked and when each last recorded, and the switch that
// decides whether this computer records. Loads once each time the tab shows.
ColumnLayout {
    id: root

    required property DevicesSectionModel model
    // The most the list may take; it scrolls its rows inside that beyond it.
    property real maxListHeight: Infinity

    spacing: 12
    Component.onCompleted: root.model.load()

    Label {
        text: "기록 중인 컴퓨터"
        font: Kit.font(13, Font.DemiBold)
        color: ThemeColor.primaryText
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3
            Label {
                text: "이 컴퓨터에서 기록하기"
                font: Kit.font(13, Font.Medium)
                color: ThemeColor.primaryText
            }
            Label {
                textFormat: Text.PlainText
                objectName: "devices-explanation"
                Layout.fillWidth: true
                text: root.model.collectsHere
                    ? "컴퓨터 여러 대를 함께 쓰면 기록을 합치고, 같은 시각은 그때 손이 있던 컴퓨터 쪽으로 한 번만 세요."
                    : "이 컴퓨터는 기록하지 않아요. 다른 컴퓨터의 기록은 계속 합쳐서 보여요."
                font: Kit.font(11)
                color: ThemeColor.secondaryText
                wrapMode: Text.Wrap
            }
        }
        SettingsSwitch {
            objectName: "devices-collect-switch"
            Layout.alignment: Qt.AlignTop
            on: root.model.collectsHere
            Accessible.name: "이 컴퓨터에서 기록하기"
            onToggledTo: (value) => root.model.collectsHere = value
        }
    }

    Rectangle {
        objectName: "devices-list"
        Layout.fillWidth: true
        visible: deviceRows.count > 0
        implicitHeight: deviceRows.height
        radius: 6
        color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.04)
        border.width: 1
        border.color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.08)

        // Only the rows on screen are made.
        ListView {
            id: deviceRows
            x: 12
            width: parent.width - 24
            height: Math.min(contentHeight, root.maxListHeight)
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: root.model.rows
            ScrollBar.vertical: CorvelScrollBar { policy: deviceRows.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            delegate: Column {
                id: deviceRow
                required property int index
                required property string name
                required property bool isThisDevice
                required property string status
                width: deviceRows.width
                Rectangle {
                    visible: deviceRow.index > 0
                    width: parent.width
                    height: 1
                    color: ThemeColor.controlBorder
                }
                RowLayout {
                    width: parent.width
                    height: implicitHeight + 16
                    spacing: 10
                    Accessible.role: Accessible.ListItem
                    Accessible.name: deviceRow.name + " " + deviceRow.status
                    SymbolIcon {
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 14
                        name: "desktopcomputer"
                        color: ThemeColor.secondaryText
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Label {
                                Layout.fillWidth: implicitWidth > width
                                Layout.maximumWidth: implicitWidth
                                text: deviceRow.name
                                textFormat: Text.PlainText
                                font: Kit.font(13)
                                color: ThemeColor.primaryText
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "devices-this-badge"
                                visible: deviceRow.isThisDevice
                                leftPadding: 6
                                rightPadding: 6
                                topPadding: 1
                                bottomPadding: 1
                                text: "이 컴퓨터"
                                font: Kit.font(10.5, Font.DemiBold)
                                color: ThemeColor.accentText
                                background: Rectangle {
                                    radius: height / 2
                                    color: ThemeColor.accentSoft
                                }
                            }
                            Item { Layout.fillWidth: true }
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: deviceRow.status
                            font: Kit.font(11)
                            color: ThemeColor.secondaryText
                        }
                    }
                }
            }
        }
    }

    AbstractButton {
        objectName: "devices-reload"
        visible: deviceRows.count === 0 && root.model.loadFailed
        implicitWidth: reloadRow.implicitWidth
        implicitHeight: reloadRow.implicitHeight
        Accessible.role: Accessible.Button
        Accessible.name: "컴퓨터 목록 다시 불러오기"
        onClicked: root.model.load()
        contentItem: Row {
            id: reloadRow
            spacing: 4
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 11
                height: 11
                name: "arrow.clockwise"
                color: ThemeColor.accentText
            }
            Label {
                text: "컴퓨터 목록 다시 불러오기"
                font: Kit.font(11)
                color: ThemeColor.accentText
            }
        }
        background: Item {}
    }
}
