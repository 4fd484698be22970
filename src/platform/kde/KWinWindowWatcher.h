#pragma once

#include "platform/wayland/CompositorWindow.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusContext>
#include <QMutex>
#include <QObject>

#include <atomic>

namespace corvel {

// The active window of a Plasma (Wayland) session, as our KWin script reports it: the app loads
// the script into KWin over its scripting service and the script calls back on every focus,
// title and frame change. Lives on the main thread; activeWindow() and hasAnswered() may be read
// from any thread.
class KWinWindowWatcher final : public QObject, public CompositorWindowSource, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.corvel.focus.KWin")
public:
    // What the script calls; the names are the script's.
    static constexpr auto serviceName = "com.corvel.focus.KWin";
    static constexpr auto objectPath = "/com/corvel/focus/KWin";
    static constexpr auto pluginName = "corvelfocus";

    // `scriptPath` is the file KWin reads (kwinScriptPath()).
    KWinWindowWatcher(QDBusConnection bus, QString scriptPath, QObject* parent = nullptr);
    ~KWinWindowWatcher() override;

    // Takes the bus name and (re)loads the script into KWin. False when KWin's scripting
    // service is not there, refuses the script, or the name is another program's.
    QCoro::Task<bool> start();
    // Whether the script has reported since start: window reading works.
    bool hasAnswered() const { return m_answered; }

    std::optional<CompositorWindow> activeWindow() const override;

    // The folder of the scripts written out for KWin, in the user's data folder.
    static QString scriptFolder();
    // The installed script beside the program, else a copy written out from the app's resources
    // into `dataFolder`; none when it cannot be written.
    static std::optional<QString> kwinScriptPath(const QString& dataFolder);
    // Keeps the window `caption` of process `pid` on every desktop, through a small script of its
    // own that KWin runs now and again when the window is first mapped, a moment after the
    // program showed it. The script file is written into `dataFolder`. False when KWin took no
    // script.
    static bool keepOnAllDesktops(QDBusConnection bus, const QString& dataFolder, qint64 pid, const QString& caption);
    // A report as the script sends it; none for a report of no active window or a malformed one.
    static std::optional<CompositorWindow> parseReport(const QString& json);

public Q_SLOTS:
    // Called by the script over D-Bus.
    Q_NOREPLY void WindowActivated(const QString& report);

Q_SIGNALS:
    void activeWindowChanged();
    void answered();

private:
    QDBusConnection m_bus;
    QString m_scriptPath;
    QString m_kwin; // KWin's unique bus name: the one sender taken in
    mutable QMutex m_mutex;
    std::optional<CompositorWindow> m_active;
    std::atomic<bool> m_answered = false;
    bool m_loaded = false;
};

} // namespace corvel
