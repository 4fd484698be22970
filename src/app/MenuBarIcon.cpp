#include "app/MenuBarIcon.h"

#include "platform/PermissionStatus.h"

namespace corvel {

MenuBarIcon chooseMenuBarIcon(const PermissionStatus& permissions, bool collectorPaused)
{
    if (!permissions.screenRecording || !permissions.accessibility) return MenuBarIcon::Warning;
    return collectorPaused ? MenuBarIcon::Paused : MenuBarIcon::Collecting;
}

QString menuBarIconPath(MenuBarIcon icon, bool darkPanel)
{
    const QString variant = darkPanel ? QStringLiteral("-dark.svg") : QStringLiteral("-light.svg");
    switch (icon) {
    case MenuBarIcon::Collecting: return QStringLiteral(":/app/icons/MenuBarStar") + variant;
    case MenuBarIcon::Paused: return QStringLiteral(":/app/icons/MenuBarStarPaused") + variant;
    case MenuBarIcon::Warning: return QStringLiteral(":/app/icons/MenuBarWarning") + variant;
    }
    return {};
}

QString appIconPath(bool darkPanel)
{
    return darkPanel ? QStringLiteral(":/app/icons/MenuBarIcon-dark.svg") : QStringLiteral(":/app/icons/MenuBarIcon-light.svg");
}

} // namespace corvel
