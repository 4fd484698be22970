#include "HeadlessDesktop.h"

#include "RunSync.h"

#include "platform/gnome/GnomeShell.h"
#include "platform/ocr/TesseractRecognizer.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>

#include <csignal>

#include <sys/prctl.h>

namespace corvel::test {

namespace {

constexpr int startTimeoutMs = 60'000;

QString extensionsBuildDir()
{
    return QStringLiteral(CORVEL_GNOME_EXTENSIONS_DIR);
}

bool linkExtension(const QString& from, const QString& extensionsDir)
{
    const QString to = QDir(extensionsDir).filePath(QFileInfo(from).fileName());
    return QFile::link(from, to);
}

} // namespace

HeadlessDesktop::HeadlessDesktop() = default;

HeadlessDesktop::~HeadlessDesktop()
{
    // Programs of the session first, the compositor last: a client whose display vanishes
    // under it may write a core file.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        (*it)->terminate();
        if (!(*it)->waitForFinished(5000)) (*it)->kill();
        (*it)->waitForFinished(2000);
    }
    m_processes.clear();
    QDBusConnection::disconnectFromBus(m_bus.name());
    QDBusConnection::disconnectFromBus(m_systemBus.name());
}

QString HeadlessDesktop::dataHome() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

QString HeadlessDesktop::configHome() const
{
    return m_dir.filePath(QStringLiteral("config"));
}

std::unique_ptr<HeadlessDesktop> HeadlessDesktop::startGnome(const Options& options, QString* failure)
{
    auto fail = [failure](const QString& why) {
        if (failure) *failure = why;
        return std::unique_ptr<HeadlessDesktop>();
    };
    std::unique_ptr<HeadlessDesktop> d(new HeadlessDesktop);
    if (!d->m_dir.isValid()) return fail(QStringLiteral("no temporary folder"));
    if (d->m_session.address().isEmpty() || d->m_system.address().isEmpty()) return fail(QStringLiteral("no private bus"));

    const QString runtime = d->m_dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString data = d->dataHome();
    const QString extensions = QDir(data).filePath(QStringLiteral("gnome-shell/extensions"));
    QDir().mkpath(extensions);
    QDir().mkpath(QDir(data).filePath(QStringLiteral("applications")));
    if (options.withCorvelExtension) {
        for (const QString& uuid : QDir(extensionsBuildDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (!linkExtension(QDir(extensionsBuildDir()).filePath(uuid), extensions)) return fail(QStringLiteral("extension link"));
    }
    for (const QString& uuid : options.systemExtensions)
        if (!linkExtension(QStringLiteral("/usr/share/gnome-shell/extensions/") + uuid, extensions))
            return fail(QStringLiteral("no extension ") + uuid);

    const QString display = QStringLiteral("wayland-corvel");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "XDG_SESSION_ID", "SWAYSOCK"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), d->m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), d->m_dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), d->m_dir.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), d->m_session.address());
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), d->m_system.address());
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    // The session's settings live in a file of its own: the buses start no settings service.
    // Windows open at full size at once: the Shell's opening animation, slow in software
    // rendering under load, left a new dialog smaller than its frame for a while, and a click on
    // one of its buttons landed on the window behind it.
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    {
        const QString settings = d->m_dir.filePath(QStringLiteral("config/glib-2.0/settings"));
        QDir().mkpath(settings);
        QFile keyfile(QDir(settings).filePath(QStringLiteral("keyfile")));
        if (!keyfile.open(QIODevice::WriteOnly) || keyfile.write("[org/gnome/desktop/interface]\nenable-animations=false\n") <= 0)
            return fail(QStringLiteral("no settings file"));
    }
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));

    d->m_environment = env;
    if (options.withLockScreen) {
        d->m_systemBus = QDBusConnection::connectToBus(d->m_system.address(), QStringLiteral("desktop-system-") + QUuid::createUuid().toString(QUuid::Id128));
        if (!d->m_systemBus.registerObject(QStringLiteral("/org/gnome/DisplayManager/Manager"), &d->m_displayManager,
                                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
            || !d->m_systemBus.registerService(QStringLiteral("org.gnome.DisplayManager")))
            return fail(QStringLiteral("no display manager stand-in"));
    }
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--wayland"), QStringLiteral("--no-x11"),
                          QStringLiteral("--wayland-display"), display,
                          QStringLiteral("--virtual-monitor"),
                          QStringLiteral("%1x%2").arg(options.monitor.width()).arg(options.monitor.height())};
    d->m_compositor = d->start(QStringLiteral("gnome-shell"), arguments, {}, d->m_dir.filePath(QStringLiteral("gnome-shell.log")));
    if (!d->m_compositor) return fail(QStringLiteral("gnome-shell did not start"));

    d->m_bus = QDBusConnection::connectToBus(d->m_session.address(), QStringLiteral("desktop-") + QUuid::createUuid().toString(QUuid::Id128));
    const bool up = waitUntil([&] {
        return d->m_compositor->state() == QProcess::Running && d->m_bus.interface()
            && d->m_bus.interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell")).value()
            && d->m_bus.interface()->isServiceRegistered(QStringLiteral("org.gnome.Mutter.RemoteDesktop")).value()
            && QFile::exists(QDir(runtime).filePath(display));
    }, startTimeoutMs);
    if (!up) return fail(QStringLiteral("gnome-shell did not come up: ") + d->log());

    // The Shell opens on its overview, where no window has the focus: to the desktop, as a user
    // who starts working.
    if (!d->leaveOverview()) return fail(QStringLiteral("the overview stayed open"));
    if (options.enableCorvelExtension) {
        const QString uuid = GnomeShell(d->m_bus).extensionUuid();
        auto call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                                   QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("EnableExtension"));
        call << uuid;
        const QDBusMessage reply = d->m_bus.call(call, QDBus::Block, 10'000);
        if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool()
            || !waitUntil([&] { return GnomeShell(d->m_bus).extensionAnswers(); }, 20'000))
            return fail(QStringLiteral("extension %1 not enabled: %2").arg(uuid, d->log()));
    }

    env.insert(QStringLiteral("WAYLAND_DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    d->m_environment = env;

    if (options.withPipeWire || options.withPortal) {
        if (!d->start(QStringLiteral("pipewire"), {}, {}, d->m_dir.filePath(QStringLiteral("pipewire.log"))))
            return fail(QStringLiteral("pipewire did not start"));
        if (!d->start(QStringLiteral("wireplumber"), {}, {}, d->m_dir.filePath(QStringLiteral("wireplumber.log"))))
            return fail(QStringLiteral("wireplumber did not start"));
    }
    if (options.withPortal) {
        // Each service once the one it calls answers: the bus starts none by name.
        const QString portalLog = d->m_dir.filePath(QStringLiteral("portal.log"));
        const auto startService = [&](const QString& program, const QString& name, const QProcessEnvironment& extra) {
            return d->start(program, {}, extra, portalLog)
                && waitUntil([&] { return d->m_bus.interface()->isServiceRegistered(name).value(); }, startTimeoutMs);
        };
        // The dialog's GTK draws without the GPU the headless Shell lacks.
        QProcessEnvironment gtk;
        gtk.insert(QStringLiteral("GSK_RENDERER"), QStringLiteral("cairo"));
        if (!startService(QStringLiteral("/usr/libexec/xdg-permission-store"), QStringLiteral("org.freedesktop.impl.portal.PermissionStore"), {})
            || !startService(QStringLiteral("/usr/libexec/xdg-desktop-portal-gnome"), QStringLiteral("org.freedesktop.impl.portal.desktop.gnome"), gtk)
            || !startService(QStringLiteral("/usr/libexec/xdg-desktop-portal"), QStringLiteral("org.freedesktop.portal.Desktop"), {}))
            return fail(QStringLiteral("the portal did not come up: ") + d->portalLog());
    }
    return d;
}

QProcess* HeadlessDesktop::start(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra)
{
    return start(program, arguments, extra, {});
}

QProcess* HeadlessDesktop::start(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra,
                                 const QString& logFile)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = m_environment.isEmpty() ? QProcessEnvironment::systemEnvironment() : m_environment;
    for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // A service's chatter goes to a file: unread, a pipe would fill and stop it.
    if (!logFile.isEmpty()) process->setStandardOutputFile(logFile, QIODevice::Append);
    // It ends with the test program, however that ends.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process->start(program, arguments);
    if (!process->waitForStarted(startTimeoutMs)) return nullptr;
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

QProcess* HeadlessDesktop::openWindow(Toolkit toolkit, const QString& appId, const QString& title)
{
    QProcess* window = toolkit == Toolkit::Qt
        ? start(QStringLiteral(CORVEL_TEST_WINDOW), {appId, title})
        : start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(CORVEL_GTK_TEST_WINDOW), appId, title}); // Debian's, with its GTK bindings
    if (!window) return nullptr;
    return exposed(window);
}

QProcess* HeadlessDesktop::exposed(QProcess* window)
{
    waitUntil([&] { return window->canReadLine() || window->state() != QProcess::Running; }, startTimeoutMs);
    if (window->canReadLine() && window->readLine().trimmed() == "exposed") return window;
    qWarning("the test window did not come up: %s", window->readAll().constData());
    return nullptr;
}

QProcess* HeadlessDesktop::process(const QString& program) const
{
    for (const auto& p : m_processes)
        if (p->program() == program) return p.get();
    return nullptr;
}

QProcess* HeadlessDesktop::openTextWindow(const QString& appId, const QString& title, const QString& text)
{
    QProcess* window = start(QStringLiteral(CORVEL_TEST_WINDOW), {appId, title, text});
    if (!window) return nullptr;
    return exposed(window);
}

QString HeadlessDesktop::applicationsFolder() const
{
    return QDir(dataHome()).filePath(QStringLiteral("applications"));
}

bool HeadlessDesktop::addDesktopEntry(const QString& id, const QString& name) const
{
    QFile file(QDir(applicationsFolder()).filePath(id + QStringLiteral(".desktop")));
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n").arg(name).toUtf8()) > 0;
}

QString HeadlessDesktop::portalLog() const
{
    QFile file(m_dir.filePath(QStringLiteral("portal.log")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).right(4000);
}

bool HeadlessDesktop::leaveOverview()
{
    auto set = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                              QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.gnome.Shell") << QStringLiteral("OverviewActive") << QVariant::fromValue(QDBusVariant(false));
    m_bus.call(set, QDBus::Block, 10'000);
    auto get = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                              QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.gnome.Shell") << QStringLiteral("OverviewActive");
    return waitUntil([&] {
        const QDBusMessage reply = m_bus.call(get, QDBus::Block, 10'000);
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
    }, startTimeoutMs);
}

QImage HeadlessDesktop::screen()
{
    // The Shell takes screenshots only for a few callers it knows by bus name; this connection
    // stands in for the screenshot tool.
    if (!m_bus.registerService(QStringLiteral("org.gnome.Screenshot"))) return {};
    const QString path = m_dir.filePath(QStringLiteral("screen.png"));
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("/org/gnome/Shell/Screenshot"),
                                               QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
    call << false << false << path;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 10'000);
    if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool()) return {};
    QImage image(path);
    QFile::remove(path);
    return image;
}

bool HeadlessDesktop::answerScreenShare(MutterRemoteInput& input, bool share, const std::function<bool()>& answered, QString* why)
{
    // Read off the screen as a user sees it: the Shell tells nothing of a window before our
    // extension is on, and a click before the dialog is drawn would raise the window behind it
    // over it. Share comes on only once the monitor's row is picked (a click on it again puts it
    // off); "Remember this selection" is on already.
    TesseractRecognizer ocr;
    const auto find = [&](const QStringList& texts) {
        const QImage shot = screen();
        QHash<QString, QPoint> found;
        if (shot.isNull()) return found;
        for (const RecognizedLine& line : ocr.recognize(shot)) {
            const QString bare = QString(line.text).remove(QRegularExpression(QStringLiteral("\\s")));
            for (const QString& text : texts)
                if (bare == text)
                    found.insert(text, QPoint(int(line.box.center().x() * shot.width()), int(line.box.center().y() * shot.height())));
        }
        return found;
    };
    const auto screenThen = [&] {
        const QString shot = QDir::temp().filePath(QStringLiteral("corvel-screen-share-%1.png").arg(QCoreApplication::applicationPid()));
        return screen().save(shot) ? shot : QStringLiteral("(none)");
    };
    const QStringList dialog{QStringLiteral("ScreenShare"), QStringLiteral("Cancel"), QStringLiteral("MetaVendor")};
    QHash<QString, QPoint> at;
    if (!waitUntil([&] { return (at = find(dialog)).size() == dialog.size(); }, 30'000)) {
        if (why) *why = QStringLiteral("no dialog (found %1); the screen then: %2; %3").arg(QStringList(at.keys()).join(QStringLiteral(", ")), screenThen(), portalLog());
        return false;
    }
    // Share sits at the header's other end, as far right of the title as Cancel is left of it
    // (white on blue, it reads badly).
    const QPoint cancel = at.value(QStringLiteral("Cancel"));
    const QPoint accept(2 * at.value(QStringLiteral("ScreenShare")).x() - cancel.x(), cancel.y());
    const QPoint monitorRow = at.value(QStringLiteral("MetaVendor"));
    for (int attempt = 0; attempt < 8 && !answered(); ++attempt) {
        if (share) {
            if (attempt % 3 == 0) input.click(monitorRow.x(), monitorRow.y());
            waitUntil(answered, 300);
            input.click(accept.x(), accept.y());
        } else {
            input.click(cancel.x(), cancel.y());
        }
        waitUntil(answered, 2000);
    }
    if (answered()) return true;
    if (why) *why = QStringLiteral("the dialog took no answer; the screen then: ") + screenThen();
    return false;
}

QString HeadlessDesktop::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("gnome-shell.log")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).right(4000);
}

// ---

namespace {
const QString remoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
constexpr quint32 buttonLeft = 0x110; // evdev BTN_LEFT
} // namespace

MutterRemoteInput::MutterRemoteInput(QDBusConnection bus, QSize monitor) : m_bus(std::move(bus)), m_monitor(monitor)
{
    const QDBusMessage created = m_bus.call(QDBusMessage::createMethodCall(remoteDesktop, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                                                           remoteDesktop, QStringLiteral("CreateSession")),
                                            QDBus::Block, 10'000);
    if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty()) return;
    const QString path = created.arguments().at(0).value<QDBusObjectPath>().path();
    const QDBusMessage started = m_bus.call(QDBusMessage::createMethodCall(remoteDesktop, path, sessionInterface, QStringLiteral("Start")),
                                            QDBus::Block, 10'000);
    if (started.type() != QDBusMessage::ReplyMessage) return;
    m_session = path;
    // The compositor makes the session's pointer on its first use, and a press sent right after
    // that went to no window (the window under the pointer was told of it only at the release):
    // made now, out of the way in the bottom-right corner, it is in place before any click.
    call(QStringLiteral("NotifyPointerMotionRelative"), {100000.0, 100000.0});
}

MutterRemoteInput::~MutterRemoteInput()
{
    if (ok()) m_bus.call(QDBusMessage::createMethodCall(remoteDesktop, m_session, sessionInterface, QStringLiteral("Stop")), QDBus::Block, 5000);
}

void MutterRemoteInput::call(const QString& method, const QVariantList& arguments)
{
    if (!ok()) return;
    auto message = QDBusMessage::createMethodCall(remoteDesktop, m_session, sessionInterface, method);
    message.setArguments(arguments);
    m_bus.call(message, QDBus::Block, 5000);
}

void MutterRemoteInput::pressKeys(const QList<quint32>& keysyms)
{
    for (quint32 keysym : keysyms) call(QStringLiteral("NotifyKeyboardKeysym"), {keysym, true});
    for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it) call(QStringLiteral("NotifyKeyboardKeysym"), {*it, false});
}

void MutterRemoteInput::moveTo(int x, int y)
{
    // Relative motion needs no screen-cast stream: against the bottom-right corner first, where
    // the pointer stops, then to the point. The top-left corner would open the overview.
    call(QStringLiteral("NotifyPointerMotionRelative"), {100000.0, 100000.0});
    call(QStringLiteral("NotifyPointerMotionRelative"),
         {double(x - m_monitor.width() + 1), double(y - m_monitor.height() + 1)});
}

void MutterRemoteInput::click(int x, int y)
{
    moveTo(x, y);
    call(QStringLiteral("NotifyPointerButton"), {int(buttonLeft), true});
    call(QStringLiteral("NotifyPointerButton"), {int(buttonLeft), false});
}

bool MutterRemoteInput::repeatUntil(const std::function<void()>& gesture, const std::function<bool()>& done, int attempts,
                                    int patienceMs)
{
    for (int i = 0; i < attempts; ++i) {
        if (done()) return true;
        gesture();
        if (waitUntil(done, patienceMs)) return true;
    }
    return done();
}

} // namespace corvel::test
