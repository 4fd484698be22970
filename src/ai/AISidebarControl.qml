import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The AI card at the foot of the dashboard's sidebar; a click opens the panel beside it.
Item {
    id: root

    required property AISidebarModel model

    implicitWidth: 210
    implicitHeight: card.implicitHeight + 20

    function syncOnScreen() {
        if (visible)
            model.appear()
        else
            model.disappear()
    }
    Component.onCompleted: syncOnScreen()
    onVisibleChanged: syncOnScreen()
    Component.onDestruction: model.disappear()

    readonly property color orange: "#E8913A"

    AbstractButton {
        id: card
        anchors.fill: parent
        anchors.margins: 10
        implicitHeight: cardColumn.implicitHeight + 22
        onClicked: root.model.toggleExpanded()

        Accessible.role: Accessible.Button
        Accessible.name: root.model.accessibleLabel

        background: Rectangle {
            radius: 10
            color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.045)
        }

        contentItem: Item {
            implicitHeight: cardColumn.implicitHeight
            ColumnLayout {
                id: cardColumn
                anchors.fill: parent
                anchors.margins: 11
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 7
                    SymbolIcon {
                        Layout.preferredWidth: 13
                        Layout.preferredHeight: 13
                        name: "sparkles"
                        color: ThemeColor.accent
                    }
                    Label {
                        text: "연산 AI"
                        font.pixelSize: 10
                        color: ThemeColor.secondaryText
                    }
                    Item { Layout.fillWidth: true }
                    // Large enough to read as the two chevrons it is.
                    SymbolIcon {
                        Layout.preferredWidth: 12
                        Layout.preferredHeight: 12
                        name: "chevron.up.chevron.down"
                        weight: Font.DemiBold
                        color: ThemeColor.secondaryText
                    }
                }

                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: root.model.title
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: ThemeColor.primaryText
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                }

                RowLayout {
                    spacing: 5
                    // The dot tells the connection's state; a failed reload says so in words alone.
                    Rectangle {
                        visible: root.model.error === ""
                        width: 5
                        height: 5
                        radius: 2.5
                        color: root.model.statusWarning ? root.orange : ThemeColor.systemGreen
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: root.model.cardStatusText
                        font.pixelSize: 10
                        color: ThemeColor.secondaryText
                    }
                }

                ProgressBar {
                    id: usageBar
                    Layout.fillWidth: true
                    visible: root.model.showsUsageBar
                    from: 0
                    to: 100
                    value: root.model.usageBarValue
                    PlainToolTip {
                        text: root.model.usageBarHelp
                        visible: usageBar.hovered && root.model.usageBarHelp !== ""
                    }
                    // Basic fills the bar with `dark`.
                    palette.dark: root.model.usageBarLow ? root.orange : ThemeColor.accent
                }
            }
        }
    }

    Popup {
        id: panel
        x: card.x + card.width + 6
        y: root.height - height
        width: 340
        height: implicitHeight
        padding: 18
        // Kept inside the window with a gap when the sidebar sits near its top.
        margins: 8
        visible: root.model.expanded
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: root.model.expanded = false

        background: Rectangle {
            radius: 10
            color: panel.palette.window
            border.color: ThemeColor.controlBorder
        }

        contentItem: ColumnLayout {
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 4
                    Label {
                        text: "연산 AI"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: ThemeColor.primaryText
                    }
                    Label {
                        visible: !root.model.serviceAbsent
                        text: "모바일과 Focus에 함께 적용돼요"
                        font.pixelSize: 10
                        color: ThemeColor.secondaryText
                    }
                }
                Item { Layout.fillWidth: true }
                BusyIndicator {
                    visible: root.model.busy
                    running: visible
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                }
            }

            // The backend this computer runs serves no AI: said once, plainly, with nothing to set.
            Label {
                objectName: "aiServiceAbsent"
                visible: root.model.serviceAbsent
                Layout.fillWidth: true
                Layout.preferredWidth: 304
                text: "지금 쓰는 서버는 이 컴퓨터의 로컬 백엔드예요. 여기에는 AI가 없어서 연결할 AI도, 확인할 사용량도 없어요. AI는 호스팅 백엔드에 연결해야 쓸 수 있어요."
                font.pixelSize: 11
                color: ThemeColor.secondaryText
                wrapMode: Text.Wrap
            }

            CorvelScrollView {
                visible: !root.model.serviceAbsent
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(450, panelList.implicitHeight)
                ScrollBar.vertical.policy: ScrollBar.AsNeeded

                ColumnLayout {
                    id: panelList
                    width: 304
                    spacing: 14

                    Column {
                        Layout.fillWidth: true
                        visible: connectionRows.count > 0
                        spacing: 14
                        Repeater {
                            id: connectionRows
                            model: root.model.rows
                            delegate: AISidebarConnectionRow {
                                required property var modelData
                                width: parent.width
                                row: modelData
                                onSelected: root.model.selectConnection(modelData.id)
                                onModelChosen: (value) => root.model.chooseModel(modelData.id, value)
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: ThemeColor.controlBorder
                    }

                    Label {
                        text: "남은 사용량"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: ThemeColor.primaryText
                    }

                    Label {
                        Layout.fillWidth: true
                        visible: !root.model.hasPrimary
                        text: "AI를 연결하면 잔여 사용량을 확인할 수 있어요."
                        font.pixelSize: 10
                        color: ThemeColor.secondaryText
                        wrapMode: Text.Wrap
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        visible: root.model.hasPrimary
                        spacing: 10

                        Label {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            visible: root.model.emptyUsageNote !== ""
                            text: root.model.emptyUsageNote
                            font.pixelSize: 10
                            color: ThemeColor.secondaryText
                            wrapMode: Text.Wrap
                        }
                        Column {
                            Layout.fillWidth: true
                            visible: usageWindows.count > 0
                            spacing: 10
                            Repeater {
                                id: usageWindows
                                model: root.model.windows
                                delegate: ColumnLayout {
                                    required property var modelData
                                    width: parent.width
                                    spacing: 5
                                    RowLayout {
                                        Layout.fillWidth: true
                                        Label {
                                            textFormat: Text.PlainText
                                            text: modelData.caption
                                            font.pixelSize: 10
                                            color: ThemeColor.primaryText
                                        }
                                        Item { Layout.fillWidth: true }
                                        TabularText {
                                            text: modelData.valueText
                                            font.pixelSize: 10
                                            font.weight: Font.Medium
                                            color: ThemeColor.primaryText
                                        }
                                    }
                                    ProgressBar {
                                        Layout.fillWidth: true
                                        visible: modelData.showsBar
                                        from: 0
                                        to: 100
                                        value: modelData.remainingPercent
                                        palette.dark: modelData.low ? root.orange : ThemeColor.accent
                                    }
                                    Label {
                                        textFormat: Text.PlainText
                                        visible: modelData.resetText !== ""
                                        text: modelData.resetText
                                        font.pixelSize: 10
                                        color: ThemeColor.secondaryText
                                    }
                                }
                            }
                        }
                        Label {
                            textFormat: Text.PlainText
                            visible: root.model.observedText !== ""
                            text: root.model.observedText
                            font.pixelSize: 10
                            color: ThemeColor.secondaryText
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "같은 AI 계정의 다른 앱 사용량도 포함돼요."
                            font.pixelSize: 10
                            color: ThemeColor.secondaryText
                            wrapMode: Text.Wrap
                        }
                        Label {
                            text: "공식 사용량 페이지 열기 ↗"
                            font.pixelSize: 10
                            color: ThemeColor.accentText
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: Qt.openUrlExternally(root.model.usagePage)
                            }
                        }
                    }
                }
            }

            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: root.model.error !== "" && !root.model.serviceAbsent
                text: root.model.error
                font.pixelSize: 10
                color: root.orange
                wrapMode: Text.Wrap
            }

            Rectangle {
                visible: !root.model.serviceAbsent
                Layout.fillWidth: true
                implicitHeight: 1
                color: ThemeColor.controlBorder
            }

            RowLayout {
                visible: !root.model.serviceAbsent
                Layout.fillWidth: true
                CorvelSecondaryButtonStyle {
                    text: "연결 설정"
                    onClicked: root.model.openSettings()
                }
                Item { Layout.fillWidth: true }
                CorvelPrimaryButtonStyle {
                    text: root.model.localButtonTitle
                    enabled: root.model.localButtonEnabled
                    onClicked: root.model.startLocalAI()
                }
            }
        }
    }
}
