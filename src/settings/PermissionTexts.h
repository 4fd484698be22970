#pragma once

#include "platform/BrowserURLReader.h"
#include "platform/SessionDesktop.h"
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

// Where "허용하기" grants a permission from inside the app (GNOME: our Shell extension, the
// screen-sharing dialog; KDE Plasma: the screen-sharing dialog where KWin refuses its capture)
// rather than in the desktop's settings.
bool grantsInApp(Desktop desktop);
// A desktop that gives no program a way to read other windows or the screen.
bool readsNothingOn(Desktop desktop);
// A desktop whose settings hold nothing for these permissions: wlroots, where none exists.
bool hasNoSettingToOpen(Desktop desktop);

PermissionRowTexts permissionRowTexts(PermissionKind kind, bool granted, Desktop desktop);
// The onboarding's picture of where a permission is given on this desktop.
QString permissionPictureLabel(PermissionKind kind, Desktop desktop);
// What the onboarding's screen step adds on this desktop about which way the screen is read;
// empty where the picture says enough.
QString screenStepNote(Desktop desktop);
// The line for the user's compositor configuration that opens quick add, where no program may
// grab keys (wlroots); empty elsewhere. `program`: the command that starts this app.
QString quickAddConfigLine(Desktop desktop, const QString& program);
PermissionRowTexts browserRowTexts(BrowserURLReader::AutomationLinkStatus link, bool isConnecting);

// The dashboard's warning strip: the first missing permission, none when both are on.
struct PermissionNotice {
    QString title;
    QString detail;
    // Where the desktop offers no way, the strip says so and offers no button.
    bool offersSettings = true;

    bool operator==(const PermissionNotice&) const = default;
};

std::optional<PermissionNotice> permissionNotice(const PermissionStatus& status, Desktop desktop);

// The plain words for a desktop that gives no way in, shared by every view that probes.
QString unsupportedDesktopMessage();

} // namespace corvel
