#include "platform/SessionSensors.h"

#include "platform/DesktopEntryIndex.h"
#include "platform/InputIdleSource.h"
#include "platform/PermissionProbing.h"
#include "platform/PermissionRequesting.h"
#include "platform/TrayHostSwitch.h"
#include "platform/gnome/GnomeActiveWindowReader.h"
#include "platform/gnome/GnomeShell.h"
#include "platform/gnome/GnomeShortcut.h"
#include "platform/portal/PortalScreenCapture.h"

#include "core/UserDefaults.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDBusMessage>
#include <QThread>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>


namespace corvel {

namespace {

class MutterIdleSource final : public InputIdleSource {
public:
    std::optional<double> secondsSinceLastInput() override
    {
        const auto ms = m_shell.idleMilliseconds();
        if (!ms) return std::nullopt;
        return *ms / 1000.0;
    }

private:
    GnomeShell m_shell;
};

// Window reading is granted while our extension runs: the user switches it on and off in the
// onboarding or GNOME's Extensions app.
class ExtensionProbe final : public PermissionProbing {
public:
    QCoro::Task<bool> currentStatus(PermissionKind) override
    {
        auto answers = QtConcurrent::run([shell = m_shell] { return shell.extensionAnswers(); });
        co_return co_await answers;
    }

private:
    GnomeShell m_shell;
};

// Screen recording is granted once the user picked the monitor in the portal's dialog.
class ScreenCastProbe final : public PermissionProbing {
public:
    explicit ScreenCastProbe(std::shared_ptr<PortalScreenCast> cast) : m_cast(std::move(cast)) {}
    QCoro::Task<bool> currentStatus(PermissionKind) override { co_return m_cast->isGranted(); }

private:
    std::shared_ptr<PortalScreenCast> m_cast;
};

class ExtensionAndPortalRequester final : public PermissionRequesting {
public:
    explicit ExtensionAndPortalRequester(std::shared_ptr<PortalScreenCast> cast) : m_cast(std::move(cast)) {}

    void request(PermissionKind kind) override
    {
        if (kind == PermissionKind::screenRecording) {
            // The portal's dialog waits for the user; the onboarding's probes see the answer.
            (void)QtConcurrent::run([cast = m_cast] { cast->start(dialogPatience); });
            return;
        }
        // The Shell asks nothing back; the next probe sees the extension answer.
        (void)QtConcurrent::run([shell = m_shell] { shell.enableExtension(shell.extensionUuid()); });
    }

private:
    static constexpr std::chrono::minutes dialogPatience {10};
    GnomeShell m_shell;
    std::shared_ptr<PortalScreenCast> m_cast;
};

std::optional<CompositorWindow> focusedWindow(const GnomeShell& shell)
{
    const auto window = shell.focusedWindow();
    if (!window) return std::nullopt;
    return CompositorWindow {window->appId, window->wmClass, window->pid, window->title, window->frame};
}

// Stock GNOME has no tray; Debian's AppIndicator extension gives it one once switched on.
class AppIndicatorSwitch final : public TrayHostSwitch {
public:
    bool isInstalledButOff() override
    {
        const auto state = m_shell.extensionState(QLatin1String(GnomeShell::appIndicatorUuid));
        return state == GnomeShell::ExtensionState::Disabled || state == GnomeShell::ExtensionState::Initialized;
    }
    void switchOn() override { m_shell.enableExtension(QLatin1String(GnomeShell::appIndicatorUuid)); }

private:
    GnomeShell m_shell;
};

} // namespace

void addGnomeSensors(SessionSensors& s)
{
    s.windowReader = std::make_unique<GnomeActiveWindowReader>(GnomeShell(), DesktopEntryIndex::system());
    s.inputIdle = std::make_unique<MutterIdleSource>();
    s.windowReadingProbe = std::make_unique<ExtensionProbe>();
    auto cast = std::make_shared<PortalScreenCast>(QDBusConnection::sessionBus(), settingsTokenStore());
    s.screenCapture = std::make_unique<PortalScreenCapture>(cast, [shell = GnomeShell()] { return focusedWindow(shell); });
    s.screenRecordingProbe = std::make_unique<ScreenCastProbe>(cast);
    s.requester = std::make_unique<ExtensionAndPortalRequester>(cast);
    s.trayHost = std::make_unique<AppIndicatorSwitch>();
    s.quickAddShortcut = [] { return std::make_unique<GnomeShortcut>(GnomeShell(), QStringLiteral("<Control><Alt>n")); };
}

} // namespace corvel
