import QtQuick
import CorvelFocus

// The settings page with its model from the window's content, in a file of its own: the
// dashboard loads its types when the page is first opened, not with the window.
SettingsView {
    id: view

    required property DashboardContent content

    model: content.makeSettingsPage(view)
    calendarSection: Component {
        GoogleCalendarSection {
            id: calendarSection
            showsTitle: false
            model: view.content.makeCalendarSection(calendarSection)
        }
    }
}
