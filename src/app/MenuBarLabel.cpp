#include "app/MenuBarLabel.h"

#include "settings/LoginItemService.h"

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
    // Only without any record: a user who switched launch at login off keeps it off.
    m_environment.loginItem().registerIfUnrecorded();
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
