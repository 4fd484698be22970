import QtQuick
import QtQuick.Controls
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

        // Pages, route → page. A built page replaces its DashboardEmptyPage here; a page with
        // a model of its own gets it from a maker of DashboardContent, the long-lived models
        // from root.content.environment.
        readonly property var pages: ({
            "dayPlan": dayPlanPage,
            "plan": planPage,
            "projects": projectsPage,
            "goals": goalsPage,
            "record": recordPage,
            "settings": settingsPage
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
            sourceComponent: detail.pages[root.navigation.route]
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

        Component { id: dayPlanPage; DayPlanView { id: dayPlanView; page: root.content.makeDayPlanPage(dayPlanView) } }
        Component { id: planPage; PlanView { id: planView; page: root.content.makePlanPage(planView) } }
        Component { id: projectsPage; ProjectsView { id: projectsView; page: root.content.makeProjectsPage(projectsView) } }
        Component { id: goalsPage; GoalsView { id: goalsView; page: root.content.makeGoalsPage(goalsView) } }
        Component { id: recordPage; RecordView { id: recordView; viewModel: root.content.makeRecordPage(recordView) } }
        Component {
            id: settingsPage
            SettingsView {
                id: settingsView
                model: root.content.makeSettingsPage(settingsView)
                calendarSection: Component {
                    GoogleCalendarSection {
                        id: calendarSection
                        showsTitle: false
                        model: root.content.makeCalendarSection(calendarSection)
                    }
                }
            }
        }
    }
}
