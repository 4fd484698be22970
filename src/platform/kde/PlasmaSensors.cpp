#include "platform/SessionSensors.h"

#include "core/Task.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/InputIdleSource.h"
#include "platform/PermissionProbing.h"
#include "platform/WindowHints.h"
#include "platform/kde/KGlobalAccelShortcut.h"
#include "platform/kde/KWinScreenShot.h"
#include "platform/kde/KWinWindowWatcher.h"
#include "platform/wayland/MainThreadPart.h"
#include "platform/wayland/WaylandInputIdleSource.h"

#include <QCoroFuture>
#include <QDBusMessage>
#include <QDir>
#include <QStandardPaths>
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

// Screen reading is granted while KWin hands this program the window's pixels.
class ScreenShotProbe final : public PermissionProbing {
public:
    explicit ScreenShotProbe(KWinScreenShot& capture) : m_capture(capture) {}
    QCoro::Task<bool> currentStatus(PermissionKind) override
    {
        auto access = QtConcurrent::run([&capture = m_capture] { return capture.checkAccess(); });
        const KWinScreenShot::Access answer = co_await access;
        co_return answer == KWinScreenShot::Access::Granted;
    }

private:
    KWinScreenShot& m_capture;
};

// The script keeps the widgets' windows below on every desktop by their desktop entry; the
// widgets' host only asks whether the app has it loaded.
class ScriptWindowHints final : public WindowHints {
public:
    bool keepAsDesktopWidget(QWindow&) override
    {
        auto call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                   QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("isScriptLoaded"));
        call << QString::fromLatin1(KWinWindowWatcher::pluginName);
        call.setAutoStartService(false);
        const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        return answer.type() == QDBusMessage::ReplyMessage && answer.arguments().value(0).toBool();
    }
    void showOnAllDesktops(QWindow&) override {}
};

std::unique_ptr<KWinWindowWatcher> loadScript()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const auto script = KWinWindowWatcher::kwinScriptPath(QDir(dataHome).filePath(QStringLiteral("CorvelFocus")));
    if (!script) return nullptr;
    auto watcher = std::make_unique<KWinWindowWatcher>(QDBusConnection::sessionBus(), *script);
    spawn(watcher->start());
    return watcher;
}

} // namespace

void addPlasmaSensors(SessionSensors& s)
{
    auto script = ScriptPart::make(&loadScript);
    auto capture = std::make_unique<KWinScreenShot>(QDBusConnection::sessionBus(),
                                                    [windows = LateWindowSource(script)] { return windows.activeWindow(); });
    s.screenRecordingProbe = std::make_unique<ScreenShotProbe>(*capture);
    s.screenCapture = std::move(capture);
    s.windowReader = std::make_unique<LateWindowReader<KWinWindowWatcher>>(script, DesktopEntryIndex::system());
    s.windowReadingProbe = std::make_unique<ScriptProbe>(script);
    s.inputIdle = std::make_unique<LateIdle<WaylandInputIdleSource>>(WaylandInputIdleSource::sessionPart());
    s.windowHints = std::make_unique<ScriptWindowHints>();
    s.quickAddShortcut = [] {
        return std::make_unique<KGlobalAccelShortcut>(QDBusConnection::sessionBus(), (Qt::CTRL | Qt::ALT | Qt::Key_N).toCombined(),
                                                      QStringLiteral("quick-add"), QStringLiteral("빠른 추가"));
    };
}

} // namespace corvel
