#include "platform/SessionSensors.h"

#include "core/Task.h"
#include "core/UserDefaults.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/InputIdleSource.h"
#include "platform/PermissionProbing.h"
#include "platform/PermissionRequesting.h"
#include "platform/kde/KGlobalAccelShortcut.h"
#include "platform/kde/KWinScreenShot.h"
#include "platform/kde/KWinWindowWatcher.h"
#include "platform/kde/PlasmaScreenCapture.h"
#include "platform/portal/PortalScreenCapture.h"
#include "platform/wayland/MainThreadPart.h"
#include "platform/wayland/WaylandInputIdleSource.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDBusMessage>
#include <QThread>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

namespace corvel {

namespace {

using ScriptPart = MainThreadPart<KWinWindowWatcher>;

// Window reading needs no step from the user: granted once the script has reported.
class ScriptProbe final : public PermissionProbing {
public:
    explicit ScriptProbe(std::shared_ptr<ScriptPart> script) : m_script(std::move(script)) {}
    QCoro::Task<bool> currentStatus(PermissionKind) override
    {
        KWinWindowWatcher* watcher = m_script->get();
        co_return watcher && watcher->hasAnswered();
    }

private:
    std::shared_ptr<ScriptPart> m_script;
};

// Screen reading is granted while KWin hands this program the window's pixels, or the user
// granted the portal's screen sharing in its place.
class ScreenProbe final : public PermissionProbing {
public:
    explicit ScreenProbe(PlasmaScreenCapture& capture) : m_capture(capture) {}
    QCoro::Task<bool> currentStatus(PermissionKind) override
    {
        auto path = QtConcurrent::run([&capture = m_capture] { return capture.path(); });
        const PlasmaScreenCapture::Path answer = co_await path;
        co_return answer != PlasmaScreenCapture::Path::None;
    }

private:
    PlasmaScreenCapture& m_capture;
};

// Where KWin refuses the screen, the portal's dialog asks the user; window reading needs no
// step (the script answers by itself).
class PortalRequester final : public PermissionRequesting {
public:
    PortalRequester(PlasmaScreenCapture& capture, std::shared_ptr<PortalScreenCast> cast) : m_capture(capture), m_cast(std::move(cast)) {}
    void request(PermissionKind kind) override
    {
        if (kind != PermissionKind::screenRecording) return;
        // The dialog waits for the user; the probes see the answer.
        (void)QtConcurrent::run([&capture = m_capture, cast = m_cast] {
            if (capture.path() == PlasmaScreenCapture::Path::None) cast->start(dialogPatience);
        });
    }

private:
    static constexpr std::chrono::minutes dialogPatience {10};
    PlasmaScreenCapture& m_capture;
    std::shared_ptr<PortalScreenCast> m_cast;
};

std::unique_ptr<KWinWindowWatcher> loadScript()
{
    const auto script = KWinWindowWatcher::kwinScriptPath(KWinWindowWatcher::scriptFolder());
    if (!script) return nullptr;
    auto watcher = std::make_unique<KWinWindowWatcher>(QDBusConnection::sessionBus(), *script);
    spawn(watcher->start());
    return watcher;
}

} // namespace

void addPlasmaSensors(SessionSensors& s)
{
    auto script = ScriptPart::make(&loadScript);
    const auto activeWindow = [windows = LateWindowSource(script)] { return windows.activeWindow(); };
    auto cast = std::make_shared<PortalScreenCast>(QDBusConnection::sessionBus(), settingsTokenStore());
    auto capture = std::make_unique<PlasmaScreenCapture>(std::make_unique<KWinScreenShot>(QDBusConnection::sessionBus(), activeWindow),
                                                         std::make_unique<PortalScreenCapture>(cast, activeWindow),
                                                         [cast] { return cast->isGranted(); });
    s.screenRecordingProbe = std::make_unique<ScreenProbe>(*capture);
    s.requester = std::make_unique<PortalRequester>(*capture, cast);
    s.screenCapture = std::move(capture);
    s.windowReader = std::make_unique<LateWindowReader<KWinWindowWatcher>>(script, DesktopEntryIndex::system());
    s.windowReadingProbe = std::make_unique<ScriptProbe>(script);
    s.inputIdle = std::make_unique<LateIdle<WaylandInputIdleSource>>(WaylandInputIdleSource::sessionPart());
    s.quickAddShortcut = [] {
        return std::make_unique<KGlobalAccelShortcut>(QDBusConnection::sessionBus(), (Qt::CTRL | Qt::ALT | Qt::Key_N).toCombined(),
                                                      QStringLiteral("quick-add"), QStringLiteral("빠른 추가"));
    };
}

} // namespace corvel
