#include "app/DockPresence.h"

#include "app/DashboardWindowHost.h"

#include <QGuiApplication>
#include <QTimer>

namespace corvel {

void DockPresence::showDashboard()
{
    if (s_policy != ActivationPolicy::Regular) s_policy = ActivationPolicy::Regular;
    if (s_host) s_host->show();
}

QList<QWindow*> DockPresence::visibleMainWindows()
{
    QList<QWindow*> windows;
    for (auto* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible()) continue;
        const auto type = window->type();
        if (type != Qt::Window && type != Qt::Dialog) continue;
        windows.append(window);
    }
    return windows;
}

void DockPresence::windowClosed()
{
    QTimer::singleShot(0, qApp, [] {
        if (visibleMainWindows().isEmpty()) s_policy = ActivationPolicy::Accessory;
    });
}

} // namespace corvel
