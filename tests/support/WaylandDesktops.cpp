#include "WaylandDesktops.h"

#include "platform/wayland/WaylandClient.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDBusMessage>
#include <QScopeGuard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>
#include <QtCore/qtestsupport_core.h>

#include <kde-fake-input-client.h>
#include <wayland-client.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace corvel::test {

namespace {

constexpr int startMs = 60'000;
// sway's user when the tests run as root.
constexpr uid_t nobody = 65534;

// Linux input codes of the keys the tests press.
std::optional<quint32> inputCode(const QString& key)
{
    static const QHash<QString, quint32> codes = {
        {QStringLiteral("ctrl"), 29}, {QStringLiteral("shift"), 42}, {QStringLiteral("alt"), 56},
        {QStringLiteral("logo"), 125}, {QStringLiteral("a"), 30}, {QStringLiteral("b"), 48},
        {QStringLiteral("c"), 46}, {QStringLiteral("d"), 32}, {QStringLiteral("e"), 18},
        {QStringLiteral("f"), 33}, {QStringLiteral("g"), 34}, {QStringLiteral("h"), 35},
        {QStringLiteral("i"), 23}, {QStringLiteral("j"), 36}, {QStringLiteral("k"), 37},
        {QStringLiteral("l"), 38}, {QStringLiteral("m"), 50}, {QStringLiteral("n"), 49},
        {QStringLiteral("o"), 24}, {QStringLiteral("p"), 25}, {QStringLiteral("q"), 16},
        {QStringLiteral("r"), 19}, {QStringLiteral("s"), 31}, {QStringLiteral("t"), 20},
        {QStringLiteral("u"), 22}, {QStringLiteral("v"), 47}, {QStringLiteral("w"), 17},
        {QStringLiteral("x"), 45}, {QStringLiteral("y"), 21}, {QStringLiteral("z"), 44},
        {QStringLiteral("enter"), 28}, {QStringLiteral("space"), 57}, {QStringLiteral("tab"), 15}, {QStringLiteral("escape"), 1},
    };
    const auto found = codes.constFind(key);
    if (found == codes.constEnd()) return std::nullopt;
    return *found;
}

} // namespace

WaylandDesktop::WaylandDesktop(Kind kind) : m_kind(kind)
{
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_compositor.setProcessChannelMode(QProcess::MergedChannels);
}

void WaylandDesktop::closeWindows()
{
    for (QProcess* window : std::as_const(m_windows)) {
        window->kill();
        window->waitForFinished(startMs);
        delete window;
    }
    m_windows.clear();
}

WaylandDesktop::~WaylandDesktop()
{
    closeWindows();
    while (!m_services.empty()) {
        QProcess& service = *m_services.back();
        service.terminate();
        if (!service.waitForFinished(startMs)) {
            service.kill();
            service.waitForFinished(startMs);
        }
        m_services.pop_back();
    }
    if (m_input) {
        if (m_fakeInput) org_kde_kwin_fake_input_destroy(m_fakeInput);
        m_input.reset();
    }
    if (m_compositor.state() != QProcess::NotRunning) {
        m_compositor.terminate();
        if (!m_compositor.waitForFinished(startMs)) {
            m_compositor.kill();
            m_compositor.waitForFinished(startMs);
        }
    }
}

std::unique_ptr<WaylandDesktop> WaylandDesktop::startKWin(const QString& busAddress, QString* error, Rendering rendering)
{
    std::unique_ptr<WaylandDesktop> desktop(new WaylandDesktop(Kind::KWin));
    desktop->m_busAddress = busAddress;
    desktop->m_socketName = QStringLiteral("wayland-test");
    const QString runtime = desktop->m_runtime.path();
    // A copy without the file capability the installed program carries: in a container whose
    // bounding set lacks it, the kernel refuses to start the original.
    const QString program = QDir(runtime).filePath(QStringLiteral("kwin_wayland"));
    if (!QFile::copy(QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")), program)) {
        if (error) *error = QStringLiteral("kwin_wayland is not installed (scripts/setup)");
        return nullptr;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "SESSION_MANAGER"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(runtime).filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(runtime).filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(runtime).filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    env.insert(QStringLiteral("KWIN_WAYLAND_NO_PERMISSION_CHECKS"), QStringLiteral("1"));
    // Software rendering without OpenGL is the cheapest KWin draws.
    env.insert(QStringLiteral("KWIN_COMPOSE"), rendering == Rendering::Software ? QStringLiteral("Q") : QStringLiteral("O2"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    desktop->m_compositor.setProcessEnvironment(env);
    desktop->m_compositor.start(program, {QStringLiteral("--virtual"), QStringLiteral("--width"), QStringLiteral("1280"),
                                          QStringLiteral("--height"), QStringLiteral("800"), QStringLiteral("--socket"),
                                          desktop->m_socketName, QStringLiteral("--no-kactivities")});
    if (!desktop->waitForSocket(error)) return nullptr;
    // KWin takes its bus name once its services are up.
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, QStringLiteral("kwin-start-%1").arg(quintptr(desktop.get())));
    const bool named = QTest::qWaitFor([&] {
        return bus.interface() && bus.interface()->isServiceRegistered(QStringLiteral("org.kde.KWin")).value();
    }, startMs);
    QDBusConnection::disconnectFromBus(bus.name());
    if (!named) {
        if (error) *error = QStringLiteral("KWin took no bus name: ") + QString::fromLocal8Bit(desktop->m_compositor.readAll());
        return nullptr;
    }
    if (!desktop->connectInput()) {
        if (error) *error = QStringLiteral("KWin offers no fake input");
        return nullptr;
    }
    return desktop;
}

QString WaylandDesktop::applicationsFolder() const
{
    return QDir(m_runtime.path()).filePath(QStringLiteral("data/applications"));
}

std::unique_ptr<WaylandDesktop> WaylandDesktop::startSway(const QString& busAddress, QString* error)
{
    std::unique_ptr<WaylandDesktop> desktop(new WaylandDesktop(Kind::Sway));
    desktop->m_busAddress = busAddress;
    const QString runtime = desktop->m_runtime.path();
    const QString config = QDir(runtime).filePath(QStringLiteral("sway.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write("xwayland disable\noutput HEADLESS-1 resolution 1280x800 position 0 0\n"
                      "focus_follows_mouse no\ndefault_border none\n")
               < 0) {
        if (error) *error = QStringLiteral("no sway configuration");
        return nullptr;
    }
    file.close();
    QString program = QStandardPaths::findExecutable(QStringLiteral("sway"));
    QStringList arguments {QStringLiteral("-c"), config};
    if (::geteuid() == 0) {
        if (::chown(runtime.toLocal8Bit().constData(), nobody, nobody) != 0) {
            if (error) *error = QStringLiteral("cannot hand the runtime folder to nobody");
            return nullptr;
        }
        arguments = QStringList {QStringLiteral("--reuid=%1").arg(nobody), QStringLiteral("--regid=%1").arg(nobody),
                                 QStringLiteral("--clear-groups"), program} + arguments;
        program = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    }
    if (program.isEmpty()) {
        if (error) *error = QStringLiteral("sway is not installed (scripts/setup)");
        return nullptr;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "SWAYSOCK"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("HOME"), runtime);
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    desktop->m_compositor.setProcessEnvironment(env);
    desktop->m_compositor.start(program, arguments);
    if (!desktop->waitForSocket(error)) return nullptr;
    return desktop;
}

bool WaylandDesktop::waitForSocket(QString* error)
{
    const QDir runtime(m_runtime.path());
    const bool up = QTest::qWaitFor([&] {
        if (m_compositor.state() == QProcess::NotRunning) return true;
        if (m_socketName.isEmpty()) {
            const auto sockets = runtime.entryList({QStringLiteral("wayland-*")}, QDir::System);
            for (const QString& name : sockets)
                if (!name.endsWith(QLatin1String(".lock"))) m_socketName = name;
        }
        const bool ipc = m_kind != Kind::Sway
                         || !runtime.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System).isEmpty();
        return !m_socketName.isEmpty() && QFileInfo::exists(runtime.filePath(m_socketName)) && ipc;
    }, startMs);
    if (!up || m_compositor.state() == QProcess::NotRunning) {
        if (error)
            *error = QStringLiteral("the compositor did not start: ") + QString::fromLocal8Bit(m_compositor.readAll());
        return false;
    }
    return true;
}

QString WaylandDesktop::socketPath() const
{
    return QDir(m_runtime.path()).filePath(m_socketName);
}

QProcessEnvironment WaylandDesktop::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), socketPath());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), m_kind == Kind::KWin ? QStringLiteral("KDE") : QStringLiteral("sway"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    if (m_kind == Kind::Sway) {
        const auto ipc = QDir(m_runtime.path()).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
        if (!ipc.isEmpty()) env.insert(QStringLiteral("SWAYSOCK"), QDir(m_runtime.path()).filePath(ipc.first()));
    }
    return env;
}

QProcess* WaylandDesktop::openWindow(Toolkit toolkit, const QString& title, const QString& appId, const QString& text,
                                     const std::function<void(qint64)>& started)
{
    auto* window = new QProcess;
    m_windows.append(window);
    window->setProcessEnvironment(clientEnvironment());
    window->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList arguments {QStringLiteral("--title"), title, QStringLiteral("--app-id"), appId,
                                 QStringLiteral("--text"), text};
    if (toolkit == Toolkit::Qt)
        window->start(QStringLiteral(CORVEL_WAYLAND_TEST_WINDOW), arguments);
    else
        window->start(QStringLiteral("/usr/bin/python3"),
                      QStringList {QStringLiteral(CORVEL_TEST_SUPPORT_DIR "/test-window/gtk-window.py")} + arguments);
    if (started && window->waitForStarted(startMs)) started(window->processId());
    const bool shown = QTest::qWaitFor([&] {
        return window->canReadLine() || window->state() == QProcess::NotRunning;
    }, startMs);
    if (!shown || !window->readLine().startsWith("shown")) return nullptr;
    return window;
}

void WaylandDesktop::retitle(QProcess* window, const QString& title)
{
    window->write(QStringLiteral("title %1\n").arg(title).toUtf8());
    window->waitForBytesWritten(startMs);
}

bool WaylandDesktop::connectInput()
{
    m_input = WaylandClient::connectTo(socketPath());
    if (!m_input) return false;
    m_fakeInput = static_cast<org_kde_kwin_fake_input*>(m_input->bind(&org_kde_kwin_fake_input_interface, 4));
    if (!m_fakeInput) return false;
    org_kde_kwin_fake_input_authenticate(m_fakeInput, "CorvelFocus tests", "input of the tests");
    return m_input->roundtrip();
}

bool WaylandDesktop::click(QPoint at)
{
    if (m_kind == Kind::Sway) {
        const QString x = QString::number(at.x());
        const QString y = QString::number(at.y());
        return swayMessage({QStringLiteral("seat - cursor set ") + x + QLatin1Char(' ') + y}).has_value()
               && swayMessage({QStringLiteral("seat - cursor press button1")}).has_value()
               && swayMessage({QStringLiteral("seat - cursor release button1")}).has_value();
    }
    if (!m_fakeInput) return false;
    constexpr quint32 leftButton = 0x110;
    org_kde_kwin_fake_input_pointer_motion_absolute(m_fakeInput, wl_fixed_from_int(at.x()), wl_fixed_from_int(at.y()));
    org_kde_kwin_fake_input_button(m_fakeInput, leftButton, WL_POINTER_BUTTON_STATE_PRESSED);
    org_kde_kwin_fake_input_button(m_fakeInput, leftButton, WL_POINTER_BUTTON_STATE_RELEASED);
    return m_input->roundtrip();
}

bool WaylandDesktop::pressKey(const QString& key, const QStringList& modifiers)
{
    if (m_kind == Kind::Sway) {
        QStringList arguments;
        for (const QString& m : modifiers) arguments << QStringLiteral("-M") << m;
        arguments << QStringLiteral("-k") << key;
        for (const QString& m : modifiers) arguments << QStringLiteral("-m") << m;
        QProcess wtype;
        wtype.setProcessEnvironment(clientEnvironment());
        wtype.start(QStringLiteral("wtype"), arguments);
        return wtype.waitForFinished(startMs) && wtype.exitStatus() == QProcess::NormalExit && wtype.exitCode() == 0;
    }
    if (!m_fakeInput) return false;
    QList<quint32> held;
    for (const QString& m : modifiers) {
        const auto code = inputCode(m);
        if (!code) return false;
        held << *code;
    }
    const auto code = inputCode(key);
    if (!code) return false;
    for (quint32 m : std::as_const(held)) org_kde_kwin_fake_input_keyboard_key(m_fakeInput, m, WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, *code, WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, *code, WL_KEYBOARD_KEY_STATE_RELEASED);
    for (auto m = held.crbegin(); m != held.crend(); ++m)
        org_kde_kwin_fake_input_keyboard_key(m_fakeInput, *m, WL_KEYBOARD_KEY_STATE_RELEASED);
    return m_input->roundtrip();
}

std::optional<QByteArray> WaylandDesktop::swayMessage(const QStringList& arguments)
{
    QProcess swaymsg;
    swaymsg.setProcessEnvironment(clientEnvironment());
    swaymsg.start(QStringLiteral("swaymsg"), arguments);
    if (!swaymsg.waitForFinished(startMs) || swaymsg.exitStatus() != QProcess::NormalExit || swaymsg.exitCode() != 0)
        return std::nullopt;
    return swaymsg.readAllStandardOutput();
}

bool WaylandDesktop::swayFocus(const QString& appId)
{
    return swayMessage({QStringLiteral("[app_id=\"%1\"] focus").arg(appId)}).has_value();
}

bool WaylandDesktop::startService(const QString& program, const QProcessEnvironment& env)
{
    auto service = std::make_unique<QProcess>();
    service->setProcessEnvironment(env);
    service->setProcessChannelMode(QProcess::MergedChannels);
    // Unread, a pipe would fill and stop it.
    service->setStandardOutputFile(QDir(m_runtime.path()).filePath(QStringLiteral("portal.log")), QIODevice::Append);
    // It ends with the test program, however that ends.
    service->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    service->start(program, {});
    if (!service->waitForStarted(startMs)) return false;
    m_services.push_back(std::move(service));
    return true;
}

bool WaylandDesktop::startScreenCastPortal(QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error) *error = why + QStringLiteral(": ") + portalLog();
        return false;
    };
    if (m_kind != Kind::KWin) return fail(QStringLiteral("only KWin's session has KDE's portal"));
    QProcessEnvironment env = clientEnvironment();
    const QDir runtime(m_runtime.path());
    // The grants and WirePlumber's state stay in this session's folders.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), runtime.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), runtime.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), runtime.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("HOME"), m_runtime.path());
    QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("portal-start-%1").arg(quintptr(this)));
    const auto cleanup = qScopeGuard([&] { QDBusConnection::disconnectFromBus(bus.name()); });
    const auto named = [&](const QString& name) {
        return QTest::qWaitFor([&] { return bus.interface() && bus.interface()->isServiceRegistered(name).value(); }, startMs);
    };
    if (!startService(QStringLiteral("pipewire"), env)
        || !QTest::qWaitFor([&] { return QFileInfo::exists(runtime.filePath(QStringLiteral("pipewire-0"))); }, startMs))
        return fail(QStringLiteral("pipewire did not start"));
    if (!startService(QStringLiteral("wireplumber"), env)) return fail(QStringLiteral("wireplumber did not start"));
    // Each service once the one it calls answers: the bus starts none by name.
    if (!startService(QStringLiteral("/usr/libexec/xdg-permission-store"), env)
        || !named(QStringLiteral("org.freedesktop.impl.portal.PermissionStore")))
        return fail(QStringLiteral("the permission store did not come up"));
    // Debian keeps it in the architecture's folder.
    QString kde = QStringLiteral("/usr/libexec/xdg-desktop-portal-kde");
    for (const QFileInfo& arch : QDir(QStringLiteral("/usr/lib")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(arch.filePath() + QStringLiteral("/libexec/xdg-desktop-portal-kde")))
            kde = arch.filePath() + QStringLiteral("/libexec/xdg-desktop-portal-kde");
    if (!startService(kde, env) || !named(QStringLiteral("org.freedesktop.impl.portal.desktop.kde")))
        return fail(QStringLiteral("KDE's portal backend did not come up (scripts/setup)"));
    if (!startService(QStringLiteral("/usr/libexec/xdg-desktop-portal"), env)
        || !named(QStringLiteral("org.freedesktop.portal.Desktop")))
        return fail(QStringLiteral("the portal did not come up"));
    return true;
}

QString WaylandDesktop::compositorLog()
{
    m_compositorOutput += m_compositor.readAll();
    return QString::fromLocal8Bit(m_compositorOutput);
}

QString WaylandDesktop::portalLog() const
{
    QFile file(QDir(m_runtime.path()).filePath(QStringLiteral("portal.log")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(file.readAll());
}

std::optional<QList<WaylandDesktop::Window>> WaylandDesktop::kwinWindows()
{
    if (m_kind != Kind::KWin) return std::nullopt;
    // The script prints its answer, which KWin writes to its output.
    const QString marker = QStringLiteral("corvel-windows-%1").arg(++m_scripts);
    const QString path = QDir(m_runtime.path()).filePath(marker + QStringLiteral(".js"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly)) return std::nullopt;
    script.write(QStringLiteral(R"(
var windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
var found = [];
for (var i = 0; i < windows.length; ++i) {
    var w = windows[i];
    var f = w.frameGeometry;
    var c = w.bufferGeometry;
    found.push({caption: String(w.caption), resourceClass: String(w.resourceClass),
                frame: [f.x, f.y, f.width, f.height], client: [c.x, c.y, c.width, c.height],
                active: w === (workspace.activeWindow || workspace.activeClient), onAllDesktops: w.onAllDesktops});
}
print("%1 " + JSON.stringify(found));
)").arg(marker).toUtf8());
    script.close();
    QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("kwin-windows-%1").arg(quintptr(this)));
    const auto cleanup = qScopeGuard([&] { QDBusConnection::disconnectFromBus(bus.name()); });
    auto load = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                               QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("loadScript"));
    load << path << marker;
    if (bus.call(load).type() != QDBusMessage::ReplyMessage) return std::nullopt;
    bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                            QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("start")));
    const QByteArray prefix = "js: " + marker.toUtf8() + ' ';
    QByteArray line;
    const bool answered = QTest::qWaitFor([&] {
        m_compositorOutput += m_compositor.readAll();
        const qsizetype at = m_compositorOutput.indexOf(prefix);
        if (at < 0) return false;
        const qsizetype end = m_compositorOutput.indexOf('\n', at);
        if (end < 0) return false;
        line = m_compositorOutput.mid(at + prefix.size(), end - at - prefix.size());
        return true;
    }, startMs);
    auto unload = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                 QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("unloadScript"));
    unload << marker;
    bus.call(unload);
    if (!answered) return std::nullopt;
    const auto rect = [](const QJsonValue& value) {
        const QJsonArray r = value.toArray();
        return QRectF(r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble()).toRect();
    };
    QList<Window> windows;
    for (const QJsonValue& value : QJsonDocument::fromJson(line).array()) {
        const QJsonObject w = value.toObject();
        windows.append({w.value(QStringLiteral("caption")).toString(), w.value(QStringLiteral("resourceClass")).toString(),
                        rect(w.value(QStringLiteral("frame"))), rect(w.value(QStringLiteral("client"))),
                        w.value(QStringLiteral("active")).toBool(), w.value(QStringLiteral("onAllDesktops")).toBool()});
    }
    return windows;
}

} // namespace corvel::test
