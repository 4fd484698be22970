import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The applications whose screens are never read: the user's list with remove buttons, the
// always-excluded ones folded away, and the picker over the installed applications.
ColumnLayout {
    id: root

    required property OCRExclusionSectionModel model
    // The most the user's list may take; it scrolls its rows inside that beyond it.
    property real maxListHeight: Infinity

    spacing: 12

    // The desktop entry's icon, or a plain window mark for an application this computer has no
    // entry for: every row has one, so the names line up.
    component AppIcon: Item {
        property string source
        implicitWidth: 18
        implicitHeight: 18
        Image {
            anchors.fill: parent
            visible: parent.source !== ""
            source: parent.source
            sourceSize: Qt.size(width * 2, height * 2)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        SymbolIcon {
            objectName: "genericIcon"
            anchors.fill: parent
            anchors.margins: 1
            visible: parent.source === ""
            name: "macwindow"
            color: ThemeColor.tertiaryText
        }
    }

    // Quiet: a small cross in the tertiary colour, clearer under the pointer.
    component RemoveButton: AbstractButton {
        id: removeButton
        property string appName
        implicitWidth: 22
        implicitHeight: 22
        padding: 6
        Accessible.role: Accessible.Button
        Accessible.name: appName + Kit.particle(appName, "을/를") + " 목록에서 빼기"
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: "목록에서 빼면 다시 화면을 읽어요"
        contentItem: SymbolIcon {
            name: "xmark"
            color: removeButton.hovered ? ThemeColor.secondaryText : ThemeColor.tertiaryText
        }
        background: Rectangle {
            radius: 5
            color: removeButton.hovered ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.06)
                                        : "transparent"
        }
    }

    // One application: its icon, its name, and its identifier under it in small type when the
    // name is not the identifier itself.
    component AppLine: RowLayout {
        id: line
        property string bundleId
        property string name
        property string iconSource
        spacing: 10
        AppIcon { objectName: "exclusion-icon-" + line.bundleId; source: line.iconSource }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Label {
                objectName: "exclusion-name-" + line.bundleId
                Layout.fillWidth: true
                text: line.name
                textFormat: Text.PlainText
                font: Kit.font(13)
                color: ThemeColor.primaryText
                elide: Text.ElideRight
            }
            Label {
                objectName: "exclusion-id-" + line.bundleId
                Layout.fillWidth: true
                visible: line.bundleId !== line.name
                text: line.bundleId
                textFormat: Text.PlainText
                font: Kit.font(10.5)
                color: ThemeColor.tertiaryText
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: "화면 기록에서 뺄 앱"
            font: Kit.font(13, Font.DemiBold)
            color: ThemeColor.primaryText
        }
        CorvelSecondaryButtonStyle {
            objectName: "exclusion-pick"
            text: "앱 고르기"
            enabled: !root.model.isScanning
            onClicked: root.model.openPicker()
        }
    }

    Label {
        Layout.fillWidth: true
        text: "여기 담긴 앱은 화면을 아예 찍지 않아요."
        font: Kit.font(11)
        color: ThemeColor.secondaryText
        wrapMode: Text.Wrap
    }

    Label {
        objectName: "exclusion-empty"
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        visible: userRows.count === 0
        text: "직접 뺀 앱이 없어요."
        font: Kit.font(13)
        color: ThemeColor.secondaryText
    }

    Rectangle {
        objectName: "exclusion-list"
        Layout.fillWidth: true
        visible: userRows.count > 0
        implicitHeight: userRows.height
        radius: 10
        color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.05)

        // Only the rows on screen are made.
        ListView {
            id: userRows
            x: 14
            width: parent.width - 28
            height: Math.min(contentHeight, root.maxListHeight)
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: root.model.userRows
            ScrollBar.vertical: CorvelScrollBar { policy: userRows.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            delegate: Column {
                id: userRow
                required property int index
                required property string bundleId
                required property string name
                required property string iconSource
                width: userRows.width
                RowLayout {
                    width: parent.width
                    height: implicitHeight + 16
                    spacing: 10
                    AppLine {
                        Layout.fillWidth: true
                        bundleId: userRow.bundleId
                        name: userRow.name
                        iconSource: userRow.iconSource
                    }
                    RemoveButton {
                        objectName: "exclusion-remove-" + userRow.bundleId
                        appName: userRow.name
                        onClicked: root.model.remove(userRow.bundleId)
                    }
                }
                Rectangle {
                    visible: userRow.index < userRows.count - 1
                    width: parent.width
                    height: 1
                    color: ThemeColor.controlBorder
                }
            }
        }
    }

    // The ones excluded whatever the list says, in the same rows as the list, without a way to
    // take them out.
    CorvelDisclosure {
        objectName: "exclusion-defaults"
        Layout.fillWidth: true
        title: "비밀번호 관리자와 설정 앱 " + defaultList.count + "개는 이 목록과 상관없이 늘 빠져 있어요"

        Column {
            topPadding: 8
            width: parent.width
            Repeater {
                id: defaultList
                model: root.model.defaultRows
                delegate: Item {
                    required property string bundleId
                    required property string name
                    required property string iconSource
                    width: parent.width
                    height: defaultLine.implicitHeight + 12
                    AppLine {
                        id: defaultLine
                        x: 14
                        width: parent.width - 28
                        anchors.verticalCenter: parent.verticalCenter
                        bundleId: parent.bundleId
                        name: parent.name
                        iconSource: parent.iconSource
                    }
                }
            }
        }
    }

    CorvelSheet {
        id: picker
        objectName: "exclusion-picker"
        padding: 20
        width: 480
        visible: root.model.isPickingApp
        onClosed: root.model.closePicker()

        contentItem: ColumnLayout {
            spacing: 12

            Label {
                text: "앱 고르기"
                font: Kit.font(16, Font.Bold)
                color: ThemeColor.primaryText
            }

            CorvelTextField {
                objectName: "exclusion-query"
                Layout.fillWidth: true
                placeholderText: "앱 이름으로 찾기"
                font: Kit.font(13)
                text: root.model.query
                onTextEdited: root.model.query = text
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 320

                Label {
                    objectName: "exclusion-no-results"
                    anchors.centerIn: parent
                    visible: results.count === 0
                    text: "찾는 앱이 없어요."
                    font: Kit.font(13)
                    color: ThemeColor.secondaryText
                }

                ListView {
                    id: results
                    objectName: "exclusion-results"
                    anchors.fill: parent
                    clip: true
                    model: root.model.pickerRows
                    ScrollBar.vertical: CorvelScrollBar {}
                    delegate: RowLayout {
                        id: result
                        required property string bundleId
                        required property string name
                        required property string iconSource
                        required property bool excluded
                        width: results.width - 12
                        height: implicitHeight + 10
                        spacing: 10
                        AppIcon { source: result.iconSource }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: result.name
                                textFormat: Text.PlainText
                                font: Kit.font(13)
                                color: ThemeColor.primaryText
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                text: result.bundleId
                                textFormat: Text.PlainText
                                font: Kit.font(11)
                                color: ThemeColor.tertiaryText
                                elide: Text.ElideMiddle
                            }
                        }
                        Label {
                            visible: result.excluded
                            text: "이미 뺐어요"
                            font: Kit.font(11)
                            color: ThemeColor.tertiaryText
                        }
                        AbstractButton {
                            objectName: "exclusion-add-" + result.bundleId
                            visible: !result.excluded
                            implicitWidth: addLabel.implicitWidth
                            implicitHeight: addLabel.implicitHeight
                            onClicked: root.model.add(result.bundleId)
                            contentItem: Label {
                                id: addLabel
                                text: "추가"
                                font: Kit.font(12, Font.Medium)
                                color: ThemeColor.accentText
                            }
                            background: Item {}
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                CorvelSecondaryButtonStyle {
                    objectName: "exclusion-close"
                    text: "닫기"
                    onClicked: root.model.closePicker()
                }
            }
        }
    }
}
