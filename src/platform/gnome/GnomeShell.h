#pragma once

#include <QDBusConnection>
#include <QRectF>
#include <QString>

#include <optional>

namespace corvel {

// The focused window as our Shell extension reports it.
struct GnomeFocusedWindow {
    QString appId; // desktop-entry id without ".desktop"; empty when the window has no entry
    QString wmClass;
    QString appName;
    qint32 pid = 0;
    QString title;
    QRectF frame;

    bool operator==(const GnomeFocusedWindow&) const = default;
};

// GNOME Shell's and Mutter's D-Bus services and our extension's, on one session bus. Blocking
// calls with a short time-out: callers run them off the main thread or where a wait of that
// length is harmless.
class GnomeShell {
public:
    static constexpr const char* extensionBusName = "com.corvel.Focus.Shell";
    static constexpr const char* extensionPath = "/com/corvel/Focus/Shell";
    static constexpr const char* extensionInterface = "com.corvel.Focus.Shell";
    static constexpr const char* appIndicatorUuid = "appindicatorsupport@rgcjonas.gmail.com";
    // org.gnome.Shell.Extensions' states.
    enum class ExtensionState { Enabled = 1, Disabled = 2, Error = 3, OutOfDate = 4, Downloading = 5, Initialized = 6 };

    explicit GnomeShell(QDBusConnection bus = QDBusConnection::sessionBus()) : m_bus(std::move(bus)) {}

    // None when the extension does not answer; a focused window with no process is none too.
    std::optional<GnomeFocusedWindow> focusedWindow() const;
    bool extensionAnswers() const;
    // Milliseconds since the last input (Mutter's IdleMonitor).
    std::optional<quint64> idleMilliseconds() const;
    // The Shell's major version, none when no Shell answers.
    std::optional<int> shellMajorVersion() const;
    // Our extension's uuid for this Shell: the legacy build before 45, the module form after.
    QString extensionUuid() const;
    // None when the Shell does not know the extension (not installed).
    std::optional<ExtensionState> extensionState(const QString& uuid) const;
    bool enableExtension(const QString& uuid) const;

    QDBusConnection bus() const { return m_bus; }

private:
    QDBusConnection m_bus;
};

} // namespace corvel
