import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The settings route: the tab sidebar on the left, the chosen tab's content scrolling on the
// right, and the page's one toast over both. A tab's content (and its section model) is made
// anew each time the tab shows.
Item {
    id: root

    required property SettingsViewModel model
    // The calendar tab's section, given by the calendar connection once it exists; until then
    // the tab says the connection is on its way.
    property Component calendarSection: null

    component TabHeader: RowLayout {
        property string title
        property string subtitle: ""
        Layout.topMargin: 22
        Layout.bottomMargin: 8
        spacing: 10
        Label {
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignBaseline
            text: parent.title
            font: Kit.font(13, Font.Bold)
            color: ThemeColor.primaryText
        }
        Label {
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignBaseline
            visible: parent.subtitle !== ""
            text: parent.subtitle
            font: Kit.font(11.5)
            color: ThemeColor.secondaryText
        }
    }

    component Note: Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        font: Kit.font(11.5)
        color: ThemeColor.secondaryText
        wrapMode: Text.Wrap
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        implicitHeight: 1
        color: ThemeColor.controlBorder
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.preferredWidth: 180
            Layout.fillHeight: true

            Column {
                objectName: "settings-sidebar"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.topMargin: 12
                spacing: 0

                Repeater {
                    model: root.model.tabs
                    delegate: AbstractButton {
                        id: tabButton
                        required property string tab
                        required property string title
                        readonly property bool selected: root.model.selectedTab === tab
                        objectName: "settings-tab-" + tab
                        width: parent.width
                        implicitHeight: tabLabel.implicitHeight + 12
                        Accessible.role: Accessible.PageTab
                        Accessible.name: title
                        onClicked: root.model.selectedTab = tab

                        background: Rectangle {
                            radius: 6
                            color: tabButton.selected
                                   ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.05)
                                   : "transparent"
                        }
                        contentItem: Label {
                            id: tabLabel
                            textFormat: Text.PlainText
                            leftPadding: 10
                            rightPadding: 10
                            text: tabButton.title
                            font: Kit.font(12.5, tabButton.selected ? Font.DemiBold : Font.Normal)
                            color: tabButton.selected ? ThemeColor.primaryText : ThemeColor.secondaryText
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }

            Rectangle {
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 1
                color: ThemeColor.controlBorder
            }
        }

        CorvelScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            contentHeight: tabContent.y + tabContent.height + 24
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            Loader {
                id: tabContent
                objectName: "settings-content"
                x: 28
                y: 6
                width: Math.max(0, Math.min(620, scroller.availableWidth - 56))
                height: item ? item.implicitHeight : 0
                sourceComponent: ({
                    "account": accountTab,
                    "ai": aiTab,
                    "permissions": permissionsTab,
                    "calendar": calendarTab,
                    "devices": devicesTab,
                    "exclusion": exclusionTab,
                    "startup": startupTab,
                    "about": aboutTab
                })[root.model.selectedTab]
            }
        }
    }

    FocusToast {
        controller: root.model.toast
    }

    Component {
        id: accountTab
        ColumnLayout {
            spacing: 0
            TabHeader { title: "계정" }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 11
                Layout.bottomMargin: 11
                spacing: 3
                // Which account this computer records into.
                Label {
                    objectName: "settings-account-email"
                    Layout.fillWidth: true
                    visible: root.model.accountEmail !== ""
                    text: root.model.accountEmail
                    textFormat: Text.PlainText
                    font: Kit.font(13, Font.Medium)
                    color: ThemeColor.primaryText
                    elide: Text.ElideMiddle
                }
                Note {
                    Layout.topMargin: 3
                    text: (root.model.backendOnThisComputer ? "이 컴퓨터의 서버에 있는 계정이에요. "
                                                            : "모바일 Corvel과 같은 계정이에요. ")
                          + "로그아웃하면 기록이 멈추고 처음 화면부터 다시 시작해요."
                }
                Note {
                    objectName: "settings-session-file"
                    Layout.topMargin: 3
                    visible: root.model.sessionFileNote !== ""
                    text: root.model.sessionFileNote
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: ThemeColor.controlBorder
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Item { Layout.fillWidth: true }
                CorvelSecondaryButtonStyle {
                    objectName: "settings-sign-out"
                    text: root.model.isSigningOut ? "로그아웃 중…" : "로그아웃"
                    enabled: !root.model.isSigningOut
                    onClicked: root.model.signOut()
                }
            }
        }
    }

    Component {
        id: aiTab
        ColumnLayout {
            spacing: 0
            AIConnectionsView {
                id: aiView
                Layout.fillWidth: true
                Layout.topMargin: 22
                model: root.model.makeAIConnections(aiView)
            }
        }
    }

    Component {
        id: permissionsTab
        ColumnLayout {
            id: permissionsContent
            spacing: 0
            TabHeader { title: "권한"; subtitle: "꺼져 있으면 기록이 비어요" }
            PermissionsSection {
                id: permissions
                Layout.fillWidth: true
                model: root.model.makePermissions(permissions)
                isConnectingBrowser: root.model.isConnectingBrowser
                connectBrowserAction: function() { root.model.testBrowserConnection() }
            }
        }
    }

    Component {
        id: calendarTab
        ColumnLayout {
            spacing: 0
            TabHeader { title: "캘린더"; subtitle: "하루 계획 · 기록의 일정 줄 · 시간 분류에 쓰여요" }
            Loader {
                Layout.fillWidth: true
                sourceComponent: root.calendarSection !== null ? root.calendarSection : calendarPending
            }
        }
    }

    Component {
        id: calendarPending
        Note {
            objectName: "settings-calendar-pending"
            topPadding: 8
            text: "Google 캘린더 연결은 아직 준비 중이에요. 연결되면 이곳에서 캘린더를 고를 수 있어요."
        }
    }

    Component {
        id: devicesTab
        ColumnLayout {
            spacing: 0
            DevicesSection {
                id: devices
                Layout.fillWidth: true
                Layout.topMargin: 22
                // A long list scrolls inside one screen's height rather than stretching the page.
                maxListHeight: Math.max(240, scroller.availableHeight - 48)
                model: root.model.makeDevices(devices)
            }
        }
    }

    Component {
        id: exclusionTab
        ColumnLayout {
            spacing: 0
            OCRExclusionSection {
                id: exclusion
                Layout.fillWidth: true
                Layout.topMargin: 22
                // A long list scrolls inside one screen's height rather than stretching the page.
                maxListHeight: Math.max(240, scroller.availableHeight - 48)
                model: root.model.makeExclusion(exclusion)
            }
        }
    }

    Component {
        id: startupTab
        ColumnLayout {
            spacing: 0
            TabHeader { title: "시작과 종료" }

            StartupSection {
                Layout.fillWidth: true
                model: root.model
            }

            // The organiser is the backend's AI: where the backend is this computer's, there is
            // none, and the tab says so once instead of offering its two controls.
            ColumnLayout {
                objectName: "settings-no-organiser"
                visible: root.model.backendOnThisComputer
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12
                Divider {}
                Label {
                    text: "한일 정리"
                    font: Kit.font(13, Font.Bold)
                    color: ThemeColor.primaryText
                }
                Note {
                    text: "한일 정리는 서버의 AI가 해요. 이 컴퓨터의 서버에는 AI가 없어서 정리하지 않아요."
                }
            }

            ColumnLayout {
                objectName: "settings-organiser"
                visible: !root.model.backendOnThisComputer
                Layout.fillWidth: true
                spacing: 0
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 12
                    Divider {}
                    Label {
                        text: "한일 정리 지금 하기"
                        font: Kit.font(13, Font.Bold)
                        color: ThemeColor.primaryText
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Note {
                            Layout.alignment: Qt.AlignVCenter
                            text: "다음 정리를 기다리지 않고 지금 바로 정리를 시작해요."
                        }
                        CorvelSecondaryButtonStyle {
                            objectName: "settings-request-now"
                            text: root.model.isRequestingNow ? "요청 중…" : "지금 정리"
                            enabled: !root.model.isRequestingNow
                            onClicked: root.model.requestHanilNow()
                        }
                    }
                }

                ScheduleSection {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    scheduler: root.model.hanilScheduler
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12
                Divider {}
                Label {
                    text: "Corvel Focus 종료"
                    font: Kit.font(13, Font.Bold)
                    color: ThemeColor.primaryText
                }
                RowLayout {
                    Layout.fillWidth: true
                    Note {
                        Layout.alignment: Qt.AlignVCenter
                        text: "끄면 활동 기록도 멈춰요. 다시 켜야 이어서 기록해요."
                    }
                    CorvelSecondaryButtonStyle {
                        objectName: "settings-quit"
                        text: "종료"
                        onClicked: root.model.quit()
                    }
                }
            }
        }
    }

    Component {
        id: aboutTab
        ColumnLayout {
            spacing: 0
            TabHeader { title: "앱 정보" }
            AboutSection {
                Layout.fillWidth: true
                model: root.model
            }
        }
    }
}
