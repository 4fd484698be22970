#pragma once

#include <QRectF>
#include <QString>

#include <optional>

namespace corvel {

// The application in front as one sampling tick sees it.
//
// bundleId is the program's one application identifier: the desktop-entry id of the window's
// application (the .desktop file name without its extension, e.g. "org.gnome.Settings"), found
// from WM_CLASS; when no entry matches, the WM_CLASS class name; "unknown" when there is none.
struct FrontmostApp {
    QString name;
    QString bundleId;
    qint32 pid = 0;

    bool operator==(const FrontmostApp&) const = default;

    // Applies the fallbacks: the display name, else the identifier, else "알 수 없는 앱"; the
    // identifier, else "unknown".
    static FrontmostApp make(const QString& displayName, const QString& identifier, qint32 pid);
};

// The focused window's title (trimmed, none when blank) and frame in root-window coordinates,
// origin at the top left of the screen.
struct FocusedWindow {
    std::optional<QString> title;
    std::optional<QRectF> frame;

    bool operator==(const FocusedWindow&) const = default;
};

} // namespace corvel
