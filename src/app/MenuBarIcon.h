#pragma once

#include <QString>

namespace corvel {

struct PermissionStatus;

// What the tray icon tells at a glance: recording, paused, or a permission recording needs
// is missing.
enum class MenuBarIcon { Collecting, Paused, Warning };

// A missing permission wins over a pause.
MenuBarIcon chooseMenuBarIcon(const PermissionStatus& permissions, bool collectorPaused);

// The icon's resource. Trays do not tint their icons, so each comes drawn for a light and a
// dark panel: "MenuBarStar", "MenuBarStarPaused", the star with a warning badge, and the program's
// own "MenuBarIcon".
QString menuBarIconPath(MenuBarIcon icon, bool darkPanel);
QString appIconPath(bool darkPanel);

} // namespace corvel
