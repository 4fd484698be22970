#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QRect>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace corvel {

// The picture of one monitor through the desktop's ScreenCast portal, received over PipeWire,
// with the pointer left out. The user picks the monitor once in the portal's dialog; the portal's
// restore token, kept with the app's settings, opens every later session without one.
// Blocking: callers run it off the main thread.
class PortalScreenCast {
public:
    // Where the restore token lives; each session start hands out a new one that replaces it.
    struct TokenStore {
        std::function<QString()> load;
        std::function<void(const QString&)> save;
    };
    // Between two frames the stream stays paused (the compositor renders nothing for it and
    // its session stays open), or the session closes and the next frame opens a new one.
    enum class BetweenFrames { KeepPaused, Close };
    enum class Start { Started, Refused, Failed };

    PortalScreenCast(QDBusConnection bus, TokenStore tokens, BetweenFrames between = BetweenFrames::KeepPaused,
                     std::chrono::milliseconds frameTimeout = std::chrono::milliseconds(3000));
    ~PortalScreenCast();
    PortalScreenCast(const PortalScreenCast&) = delete;
    PortalScreenCast& operator=(const PortalScreenCast&) = delete;

    // Granted while a token is kept or a session runs.
    bool isGranted() const;
    // Opens the session, with the portal's dialog when no token is kept (or the portal forgot
    // it); waits for the user up to `dialogTimeout`. Refused: the user cancelled the dialog,
    // and the kept token is dropped.
    Start start(std::chrono::milliseconds dialogTimeout);
    // The part `area` (desktop coordinates, as the compositor places windows) of the next frame
    // of the monitor, cut to the monitor. None without a grant, when `area` lies off the
    // monitor, or when no frame came in time. Without a running session it opens one with the
    // kept token and never shows the dialog; while another call is starting one it answers
    // none at once. A paused session ended from outside (the user stopped the sharing) drops
    // the token: no later grab starts again until the user grants it anew.
    std::optional<QImage> grab(const QRect& area);
    // Closes the session; the token stays.
    void stop();

    // The pixels of a `frameSize` frame of `monitor` (its place on the desktop, empty when the
    // portal did not say) that show `desktopArea`, cut to the frame: a scaled monitor casts more
    // pixels than the desktop has points. Empty when the area lies off the monitor.
    static QRect framePart(const QRect& desktopArea, const QRect& monitor, QSize frameSize);

private:
    struct Session;
    Start startLocked(std::chrono::milliseconds dialogTimeout, bool mayAsk);
    QString token() const;
    void keepToken(const QString& token);
    void setRunning(bool running);

    QDBusConnection m_bus;
    TokenStore m_tokens;
    BetweenFrames m_between;
    std::chrono::milliseconds m_frameTimeout;
    // Held through a start and a grab, for as long as the dialog is open.
    std::mutex m_mutex;
    std::unique_ptr<Session> m_session;
    // Held only to read or change the token, so a probe never waits for the dialog.
    mutable std::mutex m_tokenMutex;
    QString m_token;
    bool m_running = false;
};

} // namespace corvel
