#include "HangulInputMethod.h"

#include "RunSync.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <csignal>

#include <sys/prctl.h>

namespace corvel::test {

namespace {

const QString service = QStringLiteral("org.fcitx.Fcitx5");

bool writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Latin first, so a window starts as a Korean user's usually does after a login; ShareInputState
// off (fcitx5's default), so each window keeps its own mode.
const QByteArray profile = R"([Groups/0]
Name=Default
Default Layout=us
DefaultIM=keyboard-us

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=hangul
Layout=

[GroupOrder]
0=Default
)";

const QByteArray config = R"([Hotkey/TriggerKeys]
0=Control+space

[Behavior]
ShareInputState=No
)";

} // namespace

HangulInputMethod::HangulInputMethod(PrivateSessionBus& bus)
    : m_connection(bus.connect(QStringLiteral("input method watch")))
{
    const QString configHome = m_home.filePath(QStringLiteral("config"));
    if (!writeFile(configHome + QStringLiteral("/fcitx5/profile"), profile)
        || !writeFile(configHome + QStringLiteral("/fcitx5/config"), config))
        return;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    m_process.setProcessEnvironment(environment);
    // Its errors only, beside the test's output.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // No tray item (a test's stand-in tray would take it for the program's), no panel windows,
    // no other front ends: the D-Bus front end Qt's module speaks, the X connection and the
    // two engines.
    m_process.start(QStringLiteral("fcitx5"), {QStringLiteral("--disable=all"),
                                               QStringLiteral("--enable=dbus,dbusfrontend,xcb,keyboard,hangul"),
                                               QStringLiteral("--verbose=*=2")});
    if (!m_process.waitForStarted(20'000)) return;

    if (!waitUntil([&] { return m_connection.interface()->isServiceRegistered(service).value()
                                || m_process.state() == QProcess::NotRunning; },
                   30'000))
        return;
    // It takes calls once every module is loaded: a call answered means a program's input
    // context will be.
    m_ready = !ask(QStringLiteral("DebugInfo")).isNull();
}

QString HangulInputMethod::ask(const QString& method) const
{
    const QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/controller"),
                                                             QStringLiteral("org.fcitx.Fcitx.Controller1"), method);
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, 30'000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    const QString answer = reply.arguments().constFirst().toString();
    // Null only when there was no answer.
    return answer.isNull() ? QStringLiteral("") : answer;
}

// The Qt front end marks a context disabled (fcitx5's capability 1 << 40) while the focused item
// takes no text.
constexpr quint64 disabledCapability = quint64(1) << 40;

QList<HangulInputMethod::Context> HangulInputMethod::contextsOf(const QString& program) const
{
    // "  IC [<uuid>] program:<name> frontend:dbus cap:<hex> focus:<0|1>", one line a context.
    QList<Context> out;
    static const QRegularExpression line(QStringLiteral(R"(IC \[(\w+)\] program:(\S*) .* cap:([0-9a-f]+) focus:([01]))"));
    auto it = line.globalMatch(ask(QStringLiteral("DebugInfo")));
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.captured(2) == program)
            out.append({match.captured(1), match.captured(3).toULongLong(nullptr, 16), match.captured(4) == QLatin1String("1")});
    }
    return out;
}

QStringList HangulInputMethod::contexts(const QString& program) const
{
    QStringList out;
    for (const Context& context : contextsOf(program)) out << context.id;
    return out;
}

QString HangulInputMethod::typingContext(const QString& program) const
{
    // The Qt front end keeps a window's context focused while the window has the keyboard.
    for (const Context& context : contextsOf(program))
        if (context.focused && !(context.capabilities & disabledCapability)) return context.id;
    return {};
}

QString HangulInputMethod::textContext(const QString& program, const QString& besides) const
{
    for (const Context& context : contextsOf(program))
        if (context.id != besides && !(context.capabilities & disabledCapability)) return context.id;
    return {};
}

QString HangulInputMethod::currentInputMethod() const
{
    return ask(QStringLiteral("CurrentInputMethod"));
}

void HangulInputMethod::switchToHangul() const
{
    ask(QStringLiteral("Activate"));
}

HangulInputMethod::~HangulInputMethod()
{
    // Asked, it ends quietly; a signal has it print a crash report.
    if (m_ready) ask(QStringLiteral("Exit"));
    if (!m_process.waitForFinished(5000)) m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void HangulInputMethod::addTo(QProcessEnvironment& environment)
{
    environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("fcitx"));
}

} // namespace corvel::test
