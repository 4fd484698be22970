#pragma once

#include "app/DashboardRoute.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace corvel {

class DashboardEnvironment;

// The menu commands of the dashboard window (and the tray's menu): new items, quick add,
// widget mode, and the go menu. Each command asks for a route and opens the dashboard.
class CorvelCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built with the dashboard window")

    // False while the member the command drives does not exist: its item shows disabled.
    Q_PROPERTY(bool quickAddAvailable READ quickAddAvailable CONSTANT)
    Q_PROPERTY(bool widgetModeAvailable READ widgetModeAvailable CONSTANT)

public:
    static constexpr int newItemDelayMs = 300;

    explicit CorvelCommands(DashboardEnvironment& environment, QObject* parent = nullptr);

    bool quickAddAvailable() const { return true; }
    bool widgetModeAvailable() const { return true; }

    // "새 할일" / "새 프로젝트" / "새 목표": the route, the dashboard, and 0.3 s later the page's
    // new-item notification.
    Q_INVOKABLE void newTodo();
    Q_INVOKABLE void newProject();
    Q_INVOKABLE void newGoal();
    // Opens the quick-add panel or brings it forward (it never closes it).
    Q_INVOKABLE void toggleQuickAdd();
    Q_INVOKABLE void toggleWidgetMode();
    // A go-menu item, by the route's raw value.
    Q_INVOKABLE void openRoute(const QString& rawValue);
    Q_INVOKABLE void openSettings();
    // "종료": the whole program, as the tray's item does; the window is no way out of it alone.
    Q_INVOKABLE void quit();

    void openRoute(DashboardRoute route);
    void openDashboardForNewItem(DashboardRoute route, const QString& notification);

private:
    DashboardEnvironment& m_environment;
};

} // namespace corvel
