#pragma once

#include <QRectF>
#include <QString>

#include <optional>

namespace corvel {

// The active window as a Wayland compositor (through our KWin script or its window list) tells it.
struct CompositorWindow {
    QString desktopFile; // the desktop-entry id the compositor found, empty when none
    QString appId;       // the window's own application id (Wayland app_id or X11 class)
    qint32 pid = 0;
    QString title;
    std::optional<QRectF> frame;

    bool operator==(const CompositorWindow&) const = default;
};

// Where the latest active window is kept; read on the main thread.
class CompositorWindowSource {
public:
    virtual ~CompositorWindowSource() = default;
    // None when no window is active or the compositor has not told yet.
    virtual std::optional<CompositorWindow> activeWindow() const = 0;
};

} // namespace corvel
