#pragma once

#include "platform/BrowserURLReader.h"
#include "platform/X11Connection.h"
#include "platform/PermissionStatus.h"

#include <QString>

#include <optional>

namespace corvel {

// What one row of the permissions card shows. Tones: "green", "orange", "secondary".
struct PermissionRowTexts {
    QString icon;
    QString iconTone;
    QString title;
    QString state;
    QString stateTone;
    QString description;
    // Empty: no button.
    QString button;
    bool buttonEnabled = true;

    bool operator==(const PermissionRowTexts&) const = default;
};

PermissionRowTexts permissionRowTexts(PermissionKind kind, bool granted);
PermissionRowTexts browserRowTexts(BrowserURLReader::AutomationLinkStatus link, bool isConnecting);

// The dashboard's warning strip: the first missing permission, none when both are on.
struct PermissionNotice {
    QString title;
    QString detail;
    // Under Wayland no desktop setting helps: the strip says so and offers no button.
    bool offersSettings = true;

    bool operator==(const PermissionNotice&) const = default;
};

std::optional<PermissionNotice> permissionNotice(const PermissionStatus& status, DisplayServer displayServer);

// The plain words for a Wayland session, shared by every view that probes.
QString waylandSessionMessage();

} // namespace corvel
