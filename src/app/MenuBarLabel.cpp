#include "app/MenuBarLabel.h"

#include "app/AppDelegate.h"
#include "app/DashboardEnvironment.h"
#include "app/DashboardGateModel.h"
#include "app/DockPresence.h"
#include "core/NotificationCenter.h"
#include "core/UserDefaults.h"

namespace corvel {

MenuBarLabel::MenuBarLabel(DashboardEnvironment& environment, UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_defaults(defaults)
{
    auto& center = NotificationCenter::instance();
    center.observe(Notifications::openDashboard, this, [this](const QVariant&) { onOpenDashboard(); });
    center.observe(Notifications::openRoute, this, [this](const QVariant&) { onOpenRoute(); });
}

bool MenuBarLabel::takePendingRoute()
{
    if (!AppDelegate::pendingRoute) return false;
    const QString text = *AppDelegate::pendingRoute;
    AppDelegate::pendingRoute.reset();
    m_environment.setRequestedRoute(DashboardRoutes::fromStoredText(text));
    DockPresence::showDashboard();
    return true;
}

void MenuBarLabel::consumePendingRoute()
{
    takePendingRoute();
    if (!m_defaults.boolValue(DashboardGateModel::onboardingCompletedKey).value_or(false)) {
        DockPresence::showDashboard();
        return;
    }
    // Registering launch at login when the system has no record of it joins here with the
    // login-item service.
}

void MenuBarLabel::onOpenDashboard()
{
    DockPresence::showDashboard();
}

void MenuBarLabel::onOpenRoute()
{
    takePendingRoute();
}

} // namespace corvel
