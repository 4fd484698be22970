#pragma once

#include <QObject>

namespace corvel {

class DashboardEnvironment;
class UserDefaults;

// Beside the tray icon, always there: serves a link's pending route once the event loop runs,
// opens the dashboard for "focus.openDashboard" and "focus.openRoute", and opens it at start
// until onboarding is finished.
class MenuBarLabel : public QObject {
    Q_OBJECT
public:
    MenuBarLabel(DashboardEnvironment& environment, UserDefaults& defaults, QObject* parent = nullptr);

    // The label's start-up task.
    void consumePendingRoute();
    void onOpenDashboard();
    void onOpenRoute();

private:
    bool takePendingRoute();

    DashboardEnvironment& m_environment;
    UserDefaults& m_defaults;
};

} // namespace corvel
