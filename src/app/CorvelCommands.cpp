#include "app/CorvelCommands.h"

#include "app/DashboardEnvironment.h"
#include "core/NotificationCenter.h"
#include "menubar/QuickAddPanel.h"
#include "menubar/WidgetModeController.h"

#include <QCoreApplication>
#include <QTimer>

namespace corvel {

CorvelCommands::CorvelCommands(DashboardEnvironment& environment, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
{
}

void CorvelCommands::newTodo()
{
    openDashboardForNewItem(DashboardRoute::Plan, Notifications::newTodo);
}

void CorvelCommands::newProject()
{
    openDashboardForNewItem(DashboardRoute::Projects, Notifications::newProject);
}

void CorvelCommands::newGoal()
{
    openDashboardForNewItem(DashboardRoute::Goals, Notifications::newGoal);
}

void CorvelCommands::toggleQuickAdd()
{
    m_environment.quickAddPanel().show();
}

void CorvelCommands::toggleWidgetMode()
{
    m_environment.widgetMode().toggle();
}

void CorvelCommands::openRoute(const QString& rawValue)
{
    if (const auto route = DashboardRoutes::fromRawValue(rawValue)) openRoute(*route);
}

void CorvelCommands::openSettings()
{
    openRoute(DashboardRoute::Settings);
}

void CorvelCommands::quit()
{
    // After the menu has closed and the action returned.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void CorvelCommands::openRoute(DashboardRoute route)
{
    m_environment.setRequestedRoute(route);
    NotificationCenter::instance().post(Notifications::openDashboard);
}

void CorvelCommands::openDashboardForNewItem(DashboardRoute route, const QString& notification)
{
    openRoute(route);
    // The page of the route observes its new-item notification once it shows; a page not made
    // yet (a slow machine, just started) gets it when it is.
    QTimer::singleShot(newItemDelayMs, qApp, [notification] { NotificationCenter::instance().postWhenObserved(notification); });
}

} // namespace corvel
