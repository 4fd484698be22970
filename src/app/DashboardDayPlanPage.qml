import CorvelFocus

// The day plan page with its model from the window's content, in a file of its own: the
// dashboard loads its types when the page is first opened, not with the window.
DayPlanView {
    id: view

    required property DashboardContent content

    page: content.makeDayPlanPage(view)
}
