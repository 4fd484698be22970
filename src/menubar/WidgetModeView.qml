import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// Widget mode's content: what the collector sees now and every focus to-do with its check box
// and an add field; at 80 px of height or less, a one-line bar. Of the focus model's notices it
// shows only why its own add was not saved (the text stays in the field); no undo offer.
Item {
    id: root

    required property WidgetModeController controller
    readonly property MenuBarFocusViewModel focusModel: root.controller.focus
    readonly property bool compact: height <= 80
    property int addTicket: -1
    // Why this window's last add was not saved; empty once the user types again.
    property string addFailure: ""

    // The height that shows the whole content with nothing empty under it (the window fits
    // itself to this once the list is loaded).
    readonly property real fitHeight: headerBox.implicitHeight + 2 + scroller.contentHeight

    // The add field, in the list's footer.
    readonly property Item addField: scroller.footerItem ? scroller.footerItem.field : null

    function submitDraft() {
        root.addFailure = ""
        root.addTicket = root.focusModel.submitTitle(root.addField.text)
    }

    Component.onCompleted: root.controller.reloadFocus()

    Connections {
        target: root.focusModel
        function onAddFinished(ticket, created) {
            if (ticket !== root.addTicket || !root.addField) return
            if (created) root.addField.text = ""
            // A refused add sets the model's notice; blanks are refused without one.
            else if (root.addField.text.trim() !== "") root.addFailure = root.focusModel.notice
        }
    }

    component SwitchButton: AbstractButton {
        id: switcher
        property bool full: true
        objectName: "switchButton"
        ToolTip.text: "큰 창으로 전환 (Ctrl+Alt+M)"
        ToolTip.visible: hovered
        ToolTip.delay: 600
        leftPadding: 7
        rightPadding: 7
        topPadding: 3
        bottomPadding: 3
        contentItem: Row {
            spacing: 5
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: switcher.full ? 12 : 11
                height: width
                name: "macwindow"
                color: ThemeColor.secondaryText
            }
            Text {
                visible: switcher.full
                anchors.verticalCenter: parent.verticalCenter
                text: "큰 창으로"
                font: Kit.font(10.5)
                color: ThemeColor.secondaryText
            }
        }
        background: Rectangle {
            radius: 5
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.14)
        }
        onClicked: root.controller.switchToMainWindow()
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: ThemeColor.primaryText
        opacity: 0.3 * 0.35
    }

    // The one-line bar.
    Item {
        objectName: "compactBar"
        visible: root.compact
        anchors.fill: parent

        DragHandler {
            target: null
            onActiveChanged: if (active) root.controller.startMove()
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 8

            Rectangle {
                visible: root.controller.showsNow
                Layout.preferredWidth: 7
                Layout.preferredHeight: 7
                radius: 3.5
                color: ThemeColor.systemGreen
            }
            Text {
                objectName: "compactHeadline"
                visible: root.controller.showsNow
                Layout.fillWidth: true
                text: root.controller.headline
                textFormat: Text.PlainText
                font: Kit.font(13, Font.DemiBold)
                color: ThemeColor.primaryText
                elide: Text.ElideRight
            }
            TabularText {
                visible: root.controller.showsNow
                Layout.leftMargin: 4
                text: root.controller.elapsedText
                font: Kit.font(12, Font.DemiBold)
                color: ThemeColor.accentText
            }
            Item { visible: !root.controller.showsNow; Layout.fillWidth: true }
            SwitchButton { full: false }
        }
    }

    ColumnLayout {
        objectName: "fullLayout"
        visible: !root.compact
        anchors.fill: parent
        spacing: 0

        Item {
            id: headerBox
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 8

            DragHandler {
                target: null
                onActiveChanged: if (active) root.controller.startMove()
            }

            RowLayout {
                id: header
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 6

                // A close button the desktop would draw: the cross in a round hover well.
                AbstractButton {
                    objectName: "closeDot"
                    implicitWidth: 20
                    implicitHeight: 20
                    hoverEnabled: true
                    Accessible.name: "닫기"
                    ToolTip.text: "닫기"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    contentItem: Item {
                        SymbolIcon {
                            anchors.centerIn: parent
                            width: 12
                            height: 12
                            name: "xmark"
                            color: parent.parent.hovered ? ThemeColor.primaryText : ThemeColor.secondaryText
                            weight: Font.DemiBold
                        }
                    }
                    background: Rectangle {
                        radius: 10
                        color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b,
                                       parent.down ? 0.16 : parent.hovered ? 0.09 : 0)
                    }
                    onClicked: root.controller.closePanel()
                }
                Text {
                    Layout.fillWidth: true
                    text: "위젯 모드 · 늘 위에"
                    font: Kit.font(10.5)
                    color: ThemeColor.secondaryText
                    elide: Text.ElideRight
                }
                SwitchButton { full: true }
            }
        }

        Divider {}

        // Only the focus rows on screen are made; what stands before and after them scrolls with
        // them as the list's header and footer.
        ListView {
            id: scroller
            objectName: "widgetList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: CorvelScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            model: root.focusModel.isLoaded ? root.focusModel : null
            spacing: 2

            ListTopKeeper { list: scroller }

            header: ColumnLayout {
                width: scroller.width
                spacing: 0

                ColumnLayout {
                    objectName: "nowSection"
                    visible: root.controller.showsNow
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    spacing: 4

                    RowLayout {
                        spacing: 7
                        Rectangle { Layout.preferredWidth: 7; Layout.preferredHeight: 7; radius: 3.5; color: ThemeColor.systemGreen }
                        Text {
                            Layout.fillWidth: true
                            text: "지금 하는 일"
                            font: Kit.font(11)
                            color: ThemeColor.secondaryText
                        }
                        TabularText {
                            text: root.controller.elapsedText
                            font: Kit.font(12, Font.DemiBold)
                            color: ThemeColor.accentText
                        }
                    }
                    Text {
                        objectName: "nowHeadline"
                        Layout.fillWidth: true
                        text: root.controller.liveHeadline
                        textFormat: Text.PlainText
                        font: Kit.font(15, Font.DemiBold)
                        color: ThemeColor.primaryText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    RowLayout {
                        visible: root.controller.detailText !== ""
                        spacing: 6
                        Rectangle { Layout.preferredWidth: 7; Layout.preferredHeight: 7; radius: 2; color: root.controller.activityColor }
                        Text {
                            Layout.fillWidth: true
                            text: root.controller.detailText
                            textFormat: Text.PlainText
                            font: Kit.font(11)
                            color: ThemeColor.secondaryText
                            elide: Text.ElideRight
                        }
                    }
                }

                Divider { Layout.leftMargin: 12; Layout.rightMargin: 12 }

                ColumnLayout {
                    objectName: "focusSection"
                    visible: root.focusModel.isLoaded
                    Layout.fillWidth: true
                    Layout.bottomMargin: 2
                    spacing: 2

                    RowLayout {
                        Layout.leftMargin: 14
                        Layout.rightMargin: 14
                        Layout.topMargin: 8
                        Layout.bottomMargin: 2
                        spacing: 6
                        SymbolIcon { Layout.preferredWidth: 10; Layout.preferredHeight: 10; name: "flame.fill"; color: ThemeColor.focusGold }
                        Text { text: "지금 집중"; font: Kit.font(10.5, Font.Bold); color: ThemeColor.accentText }
                        Item { Layout.fillWidth: true }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "widgetFocusCount"
                            text: String(root.focusModel.count)
                            font: Kit.font(10.5)
                            color: ThemeColor.secondaryText
                        }
                    }

                    ColumnLayout {
                        objectName: "widgetEmpty"
                        visible: root.focusModel.count === 0
                        Layout.fillWidth: true
                        Layout.preferredWidth: scroller.width
                        Layout.topMargin: 22
                        Layout.bottomMargin: 22
                        spacing: 10
                        CorvelStarIcon { size: 40; Layout.alignment: Qt.AlignHCenter }
                        Text {
                            Layout.alignment: Qt.AlignHCenter
                            text: "집중한 것을 다 끝냈어요"
                            font: Kit.font(13.5, Font.DemiBold)
                            color: ThemeColor.primaryText
                        }
                    }
                }
            }

            delegate: Item {
                id: focusRow
                required property int index
                required property string todoId
                required property string displayTitle
                objectName: "widgetRow" + index
                width: scroller.width
                implicitHeight: rowLine.implicitHeight + 8

                RowLayout {
                    id: rowLine
                    x: 14
                    y: 4
                    width: parent.width - 28
                    spacing: 6
                    AbstractButton {
                        objectName: "widgetCheck"
                        implicitWidth: 16
                        implicitHeight: 16
                        Accessible.name: focusRow.displayTitle + " 완료"
                        contentItem: CorvelCheckbox { isOn: false; size: 16 }
                        background: null
                        onClicked: root.focusModel.completeRow(focusRow.todoId)
                    }
                    Text {
                        id: rowTitle
                        objectName: "widgetRowTitle"
                        Layout.fillWidth: true
                        text: focusRow.displayTitle
                        textFormat: Text.PlainText
                        font: Kit.font(12)
                        color: ThemeColor.primaryText
                        elide: Text.ElideRight
                        maximumLineCount: 1

                        // The whole title, only where the row cut it.
                        HoverHandler { id: rowTitleHover }
                        PlainToolTip {
                            objectName: "widgetRowTip"
                            text: focusRow.displayTitle
                            visible: rowTitleHover.hovered && rowTitle.truncated
                            delay: 800
                        }
                    }
                }
            }

            footer: Item {
                readonly property alias field: addField
                width: scroller.width
                implicitHeight: addBox.implicitHeight + 16 + (addFailureText.visible ? addFailureText.implicitHeight + 4 : 0)

                Rectangle {
                    id: addBox
                    x: 10
                    y: 8
                    width: parent.width - 20
                    implicitHeight: addRow.implicitHeight + 12
                    color: "transparent"

                    FieldOutline { focused: addField.activeFocus }

                    RowLayout {
                        id: addRow
                        x: 10
                        y: 6
                        width: parent.width - 20
                        spacing: 8
                        SymbolIcon { Layout.preferredWidth: 11; Layout.preferredHeight: 11; name: "plus"; color: ThemeColor.secondaryText }
                        CorvelTextField {
                            id: addField
                            objectName: "widgetInput"
                            Layout.fillWidth: true
                            placeholderText: root.focusModel.count === 0 ? "다음에 집중할 일 적기" : "집중할 일 바로 적기"
                            font: Kit.font(12)
                            enabled: !root.focusModel.isAdding
                            background: null
                            leftPadding: 0
                            rightPadding: 0
                            topPadding: 2
                            bottomPadding: 2
                            onAccepted: root.submitDraft()
                            onTextEdited: root.addFailure = ""
                        }
                        BusyIndicator {
                            visible: root.focusModel.isAdding
                            running: visible
                            Layout.preferredWidth: 14
                            Layout.preferredHeight: 14
                        }
                    }
                }

                Text {
                    id: addFailureText
                    objectName: "widgetAddFailure"
                    visible: root.addFailure !== ""
                    x: 12
                    y: addBox.y + addBox.height + 4
                    width: parent.width - 24
                    text: root.addFailure
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Kit.font(11)
                    color: ThemeColor.systemRed
                }
            }
        }

        Divider {}
    }

    // The corner that resizes the frameless window.
    MouseArea {
        objectName: "resizeGrip"
        visible: !root.compact
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 14
        height: 14
        cursorShape: Qt.SizeFDiagCursor
        onPressed: root.controller.startResize()
    }
}
