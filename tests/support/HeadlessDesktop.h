#pragma once

#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace corvel::test {

// A Wayland desktop of the test's own, started headless as the X11 suites start their Xvfb: its
// own runtime folder, session bus and (for the compositor's login manager) system bus, so
// suites run side by side and nothing of the machine's desktop takes part. The buses start no
// service by name: whatever a desktop needs is started here, by hand.
// Answers GNOME Shell's questions to GDM at start: enough for it to lock the screen.
class DisplayManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.DisplayManager.Manager")
    Q_PROPERTY(QString Version READ version)
public:
    QString version() const { return QStringLiteral("43.0"); }
public Q_SLOTS:
    void RegisterSession(const QVariantMap&) {}
};

class MutterRemoteInput;

class HeadlessDesktop {
public:
    struct Options {
        QSize monitor{1280, 800};
        // Our Shell extensions from the build tree, put where the Shell finds a user's own.
        bool withCorvelExtension = true;
        // Other extensions to install from the machine's folder (by uuid), e.g. the tray host.
        QStringList systemExtensions;
        // PipeWire and WirePlumber, for screen casts and the portal.
        bool withPipeWire = false;
        // The desktop portal with GNOME's backend and the permission store it keeps grants in
        // (PipeWire comes along): the ScreenCast portal and its dialog.
        bool withPortal = false;
        // Our extension switched on at start (the build for the Shell's version), as a user who
        // granted window reading has it; the desktop is handed over once it answers.
        bool enableCorvelExtension = false;
        // A stand-in for the display manager on the private system bus: the Shell offers its lock
        // screen (org.gnome.ScreenSaver) only where one answers.
        bool withLockScreen = false;
    };

    // GNOME Shell (`--headless --wayland`) with one virtual monitor. Null with `failure` set
    // when the desktop did not come up.
    static std::unique_ptr<HeadlessDesktop> startGnome(const Options& options, QString* failure = nullptr);

    ~HeadlessDesktop();
    HeadlessDesktop(const HeadlessDesktop&) = delete;
    HeadlessDesktop& operator=(const HeadlessDesktop&) = delete;

    // What a program started in this session runs with (its display, buses, data folders).
    QProcessEnvironment environment() const { return m_environment; }
    // A connection of the test's own to the session bus.
    QDBusConnection sessionBus() const { return m_bus; }
    QString sessionBusAddress() const { return m_session.address(); }
    QString systemBusAddress() const { return m_system.address(); }
    // $XDG_DATA_HOME of the session, where desktop entries and extensions live.
    QString dataHome() const;
    // $XDG_CONFIG_HOME of the session.
    QString configHome() const;

    // Starts a program in the session; ended with the desktop.
    QProcess* start(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra = {});
    // The same with its output appended to `logFile` rather than kept.
    QProcess* start(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra, const QString& logFile);
    // A plain window of a toolkit, started in the session with its application id and title; a
    // line "title <text>" on its input renames it. Returns once it is on screen, null when it
    // did not get there. The Shell centres new windows and, with no user action behind them,
    // leaves the focus where it was: a click gives it. The Qt window is 900×600, the GTK one
    // 400×300, so both can be reached.
    enum class Toolkit { Qt, Gtk };
    QProcess* openWindow(Toolkit toolkit, const QString& appId, const QString& title);
    // The program started in the session as `program`, null when none was.
    QProcess* process(const QString& program) const;
    // The Qt window showing `text` in large black letters on white.
    QProcess* openTextWindow(const QString& appId, const QString& title, const QString& text);
    // A desktop entry `id`.desktop named `name` in the session's applications folder.
    bool addDesktopEntry(const QString& id, const QString& name) const;
    QString applicationsFolder() const;

    // The compositor's log so far, for a failing test's message.
    QString log() const;
    // The portal services' logs so far.
    QString portalLog() const;
    // Closes the Shell's overview (it may open again once the Shell has started up); false when
    // it stayed open.
    bool leaveOverview();
    // The monitor as it shows now; null when the Shell took none.
    QImage screen();

    // Answers the screen-share portal's dialog with the pointer as a user does, once it is
    // drawn: Share after picking the monitor, or Cancel; again until `answered` holds. False when
    // no dialog came or no answer took, with `why` set.
    bool answerScreenShare(MutterRemoteInput& input, bool share, const std::function<bool()>& answered, QString* why = nullptr);

private:
    HeadlessDesktop();
    // `window` once it says it is on screen; null when it ended or said something else.
    static QProcess* exposed(QProcess* window);

    QTemporaryDir m_dir;
    PrivateSessionBus m_session;
    PrivateSessionBus m_system;
    QDBusConnection m_bus{QString()};
    QDBusConnection m_systemBus{QString()};
    DisplayManagerStandIn m_displayManager;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QProcess* m_compositor = nullptr;
};

// Keys and pointer of a GNOME session, as a remote-desktop client sends them: input the
// compositor handles like a device's.
class MutterRemoteInput {
public:
    // `monitor`: the size of the session's one monitor.
    explicit MutterRemoteInput(QDBusConnection bus, QSize monitor = QSize(1280, 800));
    ~MutterRemoteInput();
    bool ok() const { return !m_session.isEmpty(); }

    // The X keysyms the tests press.
    static constexpr quint32 keyAlt = 0xffe9;
    static constexpr quint32 keyTab = 0xff09;
    static constexpr quint32 keyReturn = 0xff0d;
    static constexpr quint32 keyShift = 0xffe1;

    // X keysyms; presses in order, releases in reverse.
    void pressKeys(const QList<quint32>& keysyms);
    void key(quint32 keysym) { pressKeys({keysym}); }
    // Moves the pointer to `x`,`y` of the (single) monitor and clicks the left button.
    void click(int x, int y);
    void moveTo(int x, int y);
    // Sends `gesture` until `done` holds, looking for up to `patienceMs` after each. The Shell can
    // drop input sent while the window it is meant for is still being mapped or stacked.
    bool repeatUntil(const std::function<void()>& gesture, const std::function<bool()>& done, int attempts = 4,
                     int patienceMs = 4000);

private:
    void call(const QString& method, const QVariantList& arguments);

    QDBusConnection m_bus;
    QSize m_monitor;
    QString m_session;
};

} // namespace corvel::test
