// The real program in headless Wayland sessions. On KDE Plasma (KWin), with no step from the user,
// it loads our KWin script, writes the launcher entry that authorises it for KWin's screenshots,
// and stores what is in front with its application, title and screen text; on sway it stores the
// same through the window list and screencopy.

#include "AppFixture.h"
#include "DesktopAppTest.h"
#include "PrivateSessionBus.h"
#include "WaylandDesktops.h"
#include "WaylandSessions.h"

#include "collect/LocalStore.h"
#include "platform/DesktopEntry.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// The program as it starts in the desktop's session: its Wayland display, desktop and (on sway)
// IPC socket, and on KWin the data folder KWin reads the applications' entries from.
void startIn(QProcess& app, const WaylandDesktop& desktop, const PrivateSessionBus& bus, const QString& profile)
{
    auto env = programEnvironment(profile, bus.address(), QString(), QString());
    const QProcessEnvironment session = desktop.clientEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "SWAYSOCK"})
        if (session.contains(QString::fromLatin1(name))) env.insert(QString::fromLatin1(name), session.value(QString::fromLatin1(name)));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    if (desktop.kind() == WaylandDesktop::Kind::KWin)
        env.insert(QStringLiteral("XDG_DATA_HOME"), QFileInfo(desktop.applicationsFolder()).path());
    env.remove(QStringLiteral("DISPLAY"));
    app.setProcessEnvironment(env);
    app.start(builtProgram(QStringLiteral("CorvelFocus")));
}

// The test window's application, named in an entry of `applicationsFolder`.
bool addProbeEntry(const QString& applicationsFolder)
{
    if (!QDir().mkpath(applicationsFolder)) return false;
    QFile entry(QDir(applicationsFolder).filePath(QStringLiteral("org.corvel.QtProbe.desktop")));
    if (!entry.open(QIODevice::WriteOnly)) return false;
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=큐티 창\nExec=true\n").toUtf8());
    return true;
}

// Waits up to a few sampling ticks (30 s apart) for a sample of the test window whose screen
// text holds the window's text, each look first running `beforeLook`; the last sample seen.
std::optional<Sample> waitForSampleWithText(const QString& store, const std::function<void()>& beforeLook)
{
    std::optional<Sample> seen;
    QElapsedTimer sinceLook;
    bool found = false;
    waitUntil([&] {
        // A look every two seconds, until it is there.
        if (found) return true;
        if (sinceLook.isValid() && sinceLook.elapsed() < 2000) return false;
        sinceLook.start();
        beforeLook();
        if (!QFile::exists(store)) return false;
        LocalStore local(store);
        for (const Sample& s : local.samples(QDateTime::currentDateTimeUtc().addDays(-1), QDateTime::currentDateTimeUtc().addDays(1)))
            if (s.appName == QStringLiteral("큐티 창")) {
                seen = s;
                if (s.ocrText.value_or(QString()).contains(QLatin1String("Quarterly report 4721"))) return found = true;
            }
        return false;
    }, 150'000);
    return seen;
}

// Runs a KWin script of the test's own once.
bool runKWinScript(QDBusConnection& bus, const QString& folder, const QString& name, const QByteArray& text)
{
    QFile file(QDir(folder).filePath(name + QStringLiteral(".js")));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text);
    file.close();
    auto load = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                               QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("loadScript"));
    load << file.fileName() << name;
    if (bus.call(load).type() != QDBusMessage::ReplyMessage) return false;
    return bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                   QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("start")))
               .type()
        == QDBusMessage::ReplyMessage;
}

} // namespace

TEST(AppPlasma, StartsOnPlasma_LoadsItsKWinScriptAndWritesTheEntryKWinAuthorises)
{
    const auto session = WaylandSession::start({});
    ASSERT_TRUE(session->desktop) << session->error.toStdString();
    PrivateSessionBus& bus = *session->bus;
    const auto& desktop = session->desktop;
    QTemporaryDir profile;
    prepareProfile(profile.path());

    QProcess app;
    ProgramOutput output;
    output.watch(app, QStringLiteral("app"));
    startIn(app, *desktop, bus, profile.path());
    ASSERT_TRUE(app.waitForStarted(30'000));
    const auto end = qScopeGuard([&] { endProgram(app); });

    QDBusConnection kwin = bus.connect(QStringLiteral("kwin"));
    const auto scriptLoaded = [&] {
        auto call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                   QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("isScriptLoaded"));
        call << QStringLiteral("corvelfocus");
        const QDBusMessage answer = kwin.call(call);
        return answer.type() == QDBusMessage::ReplyMessage && answer.arguments().value(0).toBool();
    };
    EXPECT_TRUE(waitUntil([&] { return scriptLoaded(); }, 60'000)) << "the app never loaded its KWin script";
    // The script calls back on the app's own name.
    EXPECT_TRUE(kwin.interface()->isServiceRegistered(QStringLiteral("com.corvel.focus.KWin")).value());

    QFile entry(QDir(desktop->applicationsFolder()).filePath(LauncherEntry::fileName));
    ASSERT_TRUE(waitUntil([&] { return entry.exists(); }, 60'000)) << "the app wrote no launcher entry";
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), LauncherEntry::contents(QFileInfo(builtProgram(QStringLiteral("CorvelFocus"))).canonicalFilePath()));
    output.expectNoQmlWarnings();
}

// The sampling tick comes every 30 s and KWin lets the program read the screen once it has read
// the program's entry: this waits for up to a few ticks.
TEST(AppPlasma, TheWindowInFront_IsStoredWithItsApplicationTitleAndScreenText)
{
    WaylandSession::Options options;
    options.rendering = WaylandDesktop::Rendering::OpenGL;
    const auto session = WaylandSession::start(options);
    ASSERT_TRUE(session->desktop) << session->error.toStdString();
    PrivateSessionBus& bus = *session->bus;
    const auto& desktop = session->desktop;
    QTemporaryDir profile;
    prepareProfile(profile.path());
    ASSERT_TRUE(addProbeEntry(desktop->applicationsFolder()));
    ASSERT_TRUE(desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("보고서 초안"), QStringLiteral("org.corvel.QtProbe"),
                                    QStringLiteral("Quarterly report 4721")));

    QProcess app;
    ProgramOutput output;
    output.watch(app, QStringLiteral("app"));
    startIn(app, *desktop, bus, profile.path());
    ASSERT_TRUE(app.waitForStarted(30'000));
    const auto end = qScopeGuard([&] { endProgram(app); });

    // The app's own window may open at start and take the focus: the test window is brought back
    // to the front, as a user would click it.
    QDBusConnection kwin = bus.connect(QStringLiteral("kwin"));
    int activations = 0;
    const QByteArray activate = R"(
var windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < windows.length; ++i)
    if (String(windows[i].caption) === "보고서 초안") {
        if (workspace.activeWindow !== undefined) workspace.activeWindow = windows[i]; else workspace.activeClient = windows[i];
    }
)";
    const QString store = QDir(QFileInfo(desktop->applicationsFolder()).path()).filePath(QStringLiteral("CorvelFocus/focus.sqlite"));
    const auto seen = waitForSampleWithText(store, [&] {
        runKWinScript(kwin, profile.path(), QStringLiteral("corvel-activate-%1").arg(++activations), activate);
    });
    EXPECT_TRUE(seen && seen->ocrText.value_or(QString()).contains(QLatin1String("Quarterly report 4721")))
        << (seen ? seen->ocrText.value_or(QStringLiteral("(no screen text)")).toStdString() : std::string("no sample of the window"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->windowTitle, QStringLiteral("보고서 초안"));
    output.expectNoQmlWarnings();
}

TEST(AppSway, TheWindowInFront_IsStoredWithItsApplicationTitleAndScreenText)
{
    WaylandSession::Options options;
    options.kind = WaylandDesktop::Kind::Sway;
    const auto session = WaylandSession::start(options);
    ASSERT_TRUE(session->desktop) << session->error.toStdString();
    PrivateSessionBus& bus = *session->bus;
    const auto& desktop = session->desktop;
    QTemporaryDir profile;
    prepareProfile(profile.path());
    ASSERT_TRUE(addProbeEntry(QDir(profile.path()).filePath(QStringLiteral("data/applications"))));
    ASSERT_TRUE(desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("보고서 초안"), QStringLiteral("org.corvel.QtProbe"),
                                    QStringLiteral("Quarterly report 4721")));

    QProcess app;
    ProgramOutput output;
    output.watch(app, QStringLiteral("app"));
    startIn(app, *desktop, bus, profile.path());
    ASSERT_TRUE(app.waitForStarted(30'000));
    const auto end = qScopeGuard([&] { endProgram(app); });

    // The app's own window may open at start and take the focus: the test window is given it back.
    const auto seen = waitForSampleWithText(QDir(profile.path()).filePath(QStringLiteral("data/CorvelFocus/focus.sqlite")),
                                            [&] { desktop->swayFocus(QStringLiteral("org.corvel.QtProbe")); });
    EXPECT_TRUE(seen && seen->ocrText.value_or(QString()).contains(QLatin1String("Quarterly report 4721")))
        << (seen ? seen->ocrText.value_or(QStringLiteral("(no screen text)")).toStdString() : std::string("no sample of the window"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->windowTitle, QStringLiteral("보고서 초안"));
    output.expectNoQmlWarnings();
}
