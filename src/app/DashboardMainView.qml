import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The dashboard proper: the route sidebar and the page of the current route.
SplitView {
    id: root

    required property DashboardContent content
    readonly property DashboardWindowModel navigation: content.window

    orientation: Qt.Horizontal
    handle: Rectangle {
        implicitWidth: 1
        color: ThemeColor.controlBorder
    }

    DashboardSidebar {
        SplitView.minimumWidth: 180
        SplitView.preferredWidth: 210
        SplitView.maximumWidth: 260
        navigation: root.navigation
        aiSidebar: root.content.aiSidebar
        commands: root.content.commands
    }

    Item {
        id: detail
        SplitView.fillWidth: true

        // Pages, route → the file of the page that shows it, with its model from a maker of
        // DashboardContent. Loaded by address when shown, so the window's start loads the types
        // of none of the pages and opening one loads only its own.
        readonly property var pages: ({
            "dayPlan": "DashboardDayPlanPage.qml",
            "plan": "DashboardPlanPage.qml",
            "projects": "DashboardProjectsPage.qml",
            "goals": "DashboardGoalsPage.qml",
            "record": "DashboardRecordPage.qml",
            "settings": "DashboardSettingsPage.qml"
        })

        PermissionBanner {
            id: banner
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            model: root.content.permissionBanner
        }

        SessionKeepingBanner {
            id: keepingBanner
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: banner.bottom
            notice: root.content.sessionKeeping
        }

        Loader {
            id: page
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: keepingBanner.bottom
            anchors.bottom: parent.bottom

            readonly property string file: detail.pages[root.navigation.route] ?? ""
            property string openFile
            onFileChanged: open()
            Component.onCompleted: open()

            function open() {
                if (file === openFile) return
                openFile = file
                if (file === "") source = ""
                else setSource(Qt.resolvedUrl(file), { content: root.content })
            }
        }

        // "할일" chosen again, in the sidebar, the menu or a link, leaves the completed list for
        // the plan's own list.
        Connections {
            target: root.navigation
            function onRouteChosen(route) {
                if (route === "plan" && page.item)
                    page.item.page.showingCompleted = false
            }
        }
    }
}
