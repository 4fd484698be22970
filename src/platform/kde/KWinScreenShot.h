#pragma once

#include "platform/ScreenCapture.h"
#include "platform/wayland/CompositorWindow.h"

#include <QDBusConnection>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <functional>

namespace corvel {

// Reads the screen on Plasma (Wayland) through KWin's screenshot service: the active window's
// pixels, raw, over a pipe. KWin hands them only to a program whose desktop entry lists the
// service under X-KDE-DBUS-Restricted-Interfaces with an Exec naming that very program; the
// package's entry does, and so does the one the app writes for itself. Like every Wayland
// capture it lists only the focused window. Synchronous: callers run it off the main thread.
class KWinScreenShot final : public ScreenCapture {
public:
    using ActiveWindow = std::function<std::optional<CompositorWindow>()>;
    static constexpr quint32 activeWindowID = 1;

    // What KWin last said to a capture.
    enum class Access {
        Unknown, // not asked yet
        Granted,
        Refused, // the desktop entry does not authorise this program
        Missing, // no screenshot service: KWin without compositing, or no KWin
    };

    KWinScreenShot(QDBusConnection bus, ActiveWindow activeWindow,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

    std::optional<ShareableContent> shareableContent() override;
    std::optional<QImage> captureWindow(quint32 windowID, const QList<quint32>& coveringWindows, QSize size) override;
    // None: a whole screen would show windows of excluded applications this program cannot place.
    std::optional<QImage> captureDisplay(quint32 displayID, const QList<quint32>& excludedWindows, QSize size) override;

    // The active window without its frame; none when refused or nothing is active.
    std::optional<QImage> captureActiveWindow();
    Access access() const { return m_access; }
    // Asks KWin when nothing is known yet or it refused before (the package may have been
    // installed since); a capture answers.
    Access checkAccess();

    // The image KWin describes in `results` from the bytes it wrote; none when they do not
    // hold it.
    static std::optional<QImage> imageFromPipe(const QVariantMap& results, const QByteArray& bytes);

private:
    QDBusConnection m_bus;
    ActiveWindow m_activeWindow;
    std::chrono::milliseconds m_timeout;
    std::atomic<Access> m_access = Access::Unknown;
};

} // namespace corvel
