#include "platform/SessionSensors.h"

#include "platform/ActiveWindowReader.h"
#include "platform/DBusSessionEventSource.h"
#include "platform/GlobalShortcut.h"
#include "platform/InputIdleSource.h"
#include "platform/PermissionProbing.h"
#include "platform/PermissionRequesting.h"
#include "platform/ScreenCapture.h"
#include "platform/TrayHostSwitch.h"
#include "platform/WindowHints.h"

#include <QCoreApplication>

namespace corvel {

namespace {

class NoWindowReader final : public ActiveWindowReader {
public:
    QCoro::Task<std::optional<FrontmostApp>> current() override { co_return std::nullopt; }
    QCoro::Task<FocusedWindow> focusedWindow(std::optional<FrontmostApp>) override { co_return FocusedWindow{}; }
    QCoro::Task<std::optional<QString>> workContext(std::optional<FrontmostApp>) override { co_return std::nullopt; }
};

class NoInputIdle final : public InputIdleSource {
public:
    std::optional<double> secondsSinceLastInput() override { return std::nullopt; }
};

class NoScreenCapture final : public ScreenCapture {
public:
    std::optional<ShareableContent> shareableContent() override { return std::nullopt; }
    std::optional<QImage> captureWindow(quint32, const QList<quint32>&, QSize) override { return std::nullopt; }
    std::optional<QImage> captureDisplay(quint32, const QList<quint32>&, QSize) override { return std::nullopt; }
};

class NotGranted final : public PermissionProbing {
public:
    QCoro::Task<bool> currentStatus(PermissionKind) override { co_return false; }
};

class NoTrayHostSwitch final : public TrayHostSwitch {
public:
    bool isInstalledButOff() override { return false; }
    void switchOn() override {}
};

// Each permission to the probe of its own sensor.
class PermissionRouter final : public PermissionProbing {
public:
    QCoro::Task<bool> currentStatus(PermissionKind kind) override
    {
        SessionSensors& sensors = SessionSensors::current();
        PermissionProbing& probe = kind == PermissionKind::screenRecording ? *sensors.screenRecordingProbe
                                                                           : *sensors.windowReadingProbe;
        co_return co_await probe.currentStatus(kind);
    }
};

} // namespace

SessionSensors::SessionSensors() = default;
SessionSensors::SessionSensors(SessionSensors&&) noexcept = default;
SessionSensors& SessionSensors::operator=(SessionSensors&&) noexcept = default;
SessionSensors::~SessionSensors() = default;

SessionSensors SessionSensors::make(Desktop desktop)
{
    SessionSensors s;
    s.desktop = desktop;
    switch (desktop) {
    case Desktop::X11:
        addX11Sensors(s);
        break;
    case Desktop::Gnome:
        addGnomeSensors(s);
        break;
    case Desktop::Plasma:
        addPlasmaSensors(s);
        break;
    case Desktop::Wlroots:
        addWlrootsSensors(s);
        break;
    case Desktop::OtherWayland:
    case Desktop::None:
        break;
    }
    if (!s.windowReader) s.windowReader = std::make_unique<NoWindowReader>();
    if (!s.inputIdle) s.inputIdle = std::make_unique<NoInputIdle>();
    // Lock and sleep reach every desktop through the screensaver's D-Bus name and logind.
    if (!s.sessionEvents)
        s.sessionEvents = std::make_unique<DBusSessionEventSource>(QDBusConnection::sessionBus(), QDBusConnection::systemBus());
    // Whichever thread asked first, the announcements arrive on the main thread.
    if (QCoreApplication::instance()) s.sessionEvents->moveToThread(QCoreApplication::instance()->thread());
    if (!s.screenCapture) s.screenCapture = std::make_unique<NoScreenCapture>();
    if (!s.windowReadingProbe) s.windowReadingProbe = std::make_unique<NotGranted>();
    if (!s.screenRecordingProbe) s.screenRecordingProbe = std::make_unique<NotGranted>();
    if (!s.requester) s.requester = std::make_unique<SystemPermissionRequester>();
    s.windowHints = WindowHints::forDesktop(desktop);
    if (!s.trayHost) s.trayHost = std::make_unique<NoTrayHostSwitch>();
    if (!s.quickAddShortcut) s.quickAddShortcut = [] { return std::unique_ptr<GlobalShortcut>(); };
    return s;
}

SessionSensors& SessionSensors::current()
{
    // Never destroyed: worker threads may still read through it while the program exits.
    static auto* sensors = new SessionSensors(make(sessionDesktop()));
    return *sensors;
}

ActiveWindowReader& ActiveWindowReader::system()
{
    return *SessionSensors::current().windowReader;
}

InputIdleSource& InputIdleSource::system()
{
    return *SessionSensors::current().inputIdle;
}

SessionEventSource& SessionEventSource::system()
{
    return *SessionSensors::current().sessionEvents;
}

ScreenCapture& ScreenCapture::system()
{
    return *SessionSensors::current().screenCapture;
}

PermissionProbing& PermissionProbing::system()
{
    static PermissionRouter router;
    return router;
}

PermissionRequesting& PermissionRequesting::system()
{
    return *SessionSensors::current().requester;
}

WindowHints& WindowHints::system()
{
    return *SessionSensors::current().windowHints;
}

TrayHostSwitch& TrayHostSwitch::system()
{
    return *SessionSensors::current().trayHost;
}

} // namespace corvel
