#pragma once

// Headless Wayland desktops the tests start as the X11 suites start their Xvfb: KWin on its
// virtual backend and sway on the wlroots headless backend, each with a runtime folder of its own
// on the test's private session bus, and input as that desktop takes it (KWin's fake input, sway's
// IPC and wtype).

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct org_kde_kwin_fake_input;

namespace corvel {
class WaylandClient;
}

namespace corvel::test {

class WaylandDesktop {
public:
    enum class Kind { KWin, Sway };
    enum class Toolkit { Qt, Gtk };

    // How KWin draws: in software (the cheapest), or with OpenGL on Mesa's software renderer,
    // which its screenshot service needs.
    enum class Rendering { Software, OpenGL };

    // kwin_wayland --virtual at 1280×800. None (with the reason in `error`) when it does not start.
    static std::unique_ptr<WaylandDesktop> startKWin(const QString& busAddress, QString* error = nullptr,
                                                     Rendering rendering = Rendering::Software);
    // sway on the headless backend at 1280×800, Xwayland off. sway refuses to run as root: as
    // root it runs as nobody, in a runtime folder handed to it.
    static std::unique_ptr<WaylandDesktop> startSway(const QString& busAddress, QString* error = nullptr);
    ~WaylandDesktop();
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    Kind kind() const { return m_kind; }
    // The Wayland socket's full path, what WAYLAND_DISPLAY names for a client.
    QString socketPath() const;
    QString runtimeFolder() const { return m_runtime.path(); }
    // Where KWin finds the session's desktop entries (its XDG_DATA_HOME's).
    QString applicationsFolder() const;
    qint64 compositorPid() const { return m_compositor.processId(); }
    // For a program of this session: its Wayland socket, runtime folder and bus.
    QProcessEnvironment clientEnvironment() const;

    // Opens a test window and waits until it is shown; the process belongs to this desktop.
    // `started` is called with its process id before it shows.
    QProcess* openWindow(Toolkit toolkit, const QString& title, const QString& appId, const QString& text = {},
                         const std::function<void(qint64)>& started = {});
    // Closes every window openWindow opened.
    void closeWindows();
    // Retitles a window openWindow opened.
    static void retitle(QProcess* window, const QString& title);

    // A click of the left button at a point of the screen.
    bool click(QPoint at);
    // A key press and release, with modifiers held: a lower-case letter, "enter", "space", "tab" or
    // "escape"; modifiers "ctrl", "alt", "shift", "logo".
    bool pressKey(const QString& key, const QStringList& modifiers = {});
    // Gives the keyboard focus to the window of a sway application id through its IPC.
    bool swayFocus(const QString& appId);
    // Runs a sway IPC command (swaymsg); its output.
    std::optional<QByteArray> swayMessage(const QStringList& arguments);

    // The ScreenCast portal with KDE's backend, the permission store it keeps grants in, and
    // PipeWire with WirePlumber, all in this desktop's session as Plasma starts them. False with
    // `error` set when one of them did not come up.
    bool startScreenCastPortal(QString* error);
    // What the portal's services said so far, for a failing test's message.
    QString portalLog() const;
    // What the compositor said so far.
    QString compositorLog();

    // A window as KWin holds it.
    struct Window {
        QString caption;
        QString resourceClass;
        QRect frame;
        // The surface the program draws, without the decoration KWin draws around it.
        QRect client;
        bool active = false;
        bool onAllDesktops = false;
    };
    // The windows KWin holds now, asked through a script of the test's own; none when KWin did
    // not answer.
    std::optional<QList<Window>> kwinWindows();

private:
    WaylandDesktop(Kind kind);
    bool waitForSocket(QString* error);
    bool connectInput();
    // Starts a service of the session, its output going to the portal's log; ended with the desktop.
    bool startService(const QString& program, const QProcessEnvironment& env);

    Kind m_kind;
    QTemporaryDir m_runtime;
    QString m_socketName;
    QString m_busAddress;
    QProcess m_compositor;
    QList<QProcess*> m_windows;
    // Started before the compositor stops, ended in reverse.
    std::vector<std::unique_ptr<QProcess>> m_services;
    QByteArray m_compositorOutput;
    int m_scripts = 0;
    std::unique_ptr<WaylandClient> m_input;
    org_kde_kwin_fake_input* m_fakeInput = nullptr;
};

} // namespace corvel::test
