#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

namespace corvel {

// One on-screen window as the capture sees it; frame in root coordinates.
struct WindowGeometry {
    quint32 windowID = 0;
    qint32 ownerPID = 0; // 0 when no process owns it
    std::optional<QString> ownerBundleID;
    QRectF frame;

    bool operator==(const WindowGeometry&) const = default;
};

struct DisplayGeometry {
    quint32 displayID = 0;
    QRectF frame;

    bool operator==(const DisplayGeometry&) const = default;
};

struct ShareableContent {
    QList<WindowGeometry> windows; // on-screen windows, desktop windows left out, bottom to top
    QList<DisplayGeometry> displays;
};

// Captures windows and displays. Synchronous: callers run it off the main thread.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // None when nothing can be captured (no display, Wayland, a refusing server).
    virtual std::optional<ShareableContent> shareableContent() = 0;
    // The window, with the listed windows (those stacked above it) blacked out where they
    // cover it: an X server hands out whatever is on screen in the window's area.
    virtual std::optional<QImage> captureWindow(quint32 windowID, const QList<quint32>& coveringWindows,
                                                QSize size)
        = 0;
    // The display with the listed windows blacked out.
    virtual std::optional<QImage> captureDisplay(quint32 displayID, const QList<quint32>& excludedWindows,
                                                 QSize size)
        = 0;
    // Gives back memory kept between captures; the next capture makes it again.
    virtual void release() {}

    static ScreenCapture& system();
};

} // namespace corvel
