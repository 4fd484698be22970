// The real program in a headless GNOME Shell session with our extension switched on, as a user who
// allowed window reading has it: it stores what is in front with its application and title.
//
// Screen text is left out here: the portal's restore token could only be granted beforehand by
// answering GNOME's dialog with simulated clicks, which on a software-rendered Shell is not
// reliable enough to gate this test on.

#include "AppFixture.h"
#include "DesktopAppTest.h"
#include "HeadlessDesktop.h"

#include "collect/LocalStore.h"
#include "platform/gnome/GnomeShell.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

constexpr quint32 keyAlt = 0xffe9;
constexpr quint32 keyTab = 0xff09;

// The test window's application, named in an entry of `applicationsFolder`.
bool addProbeEntry(const QString& applicationsFolder)
{
    if (!QDir().mkpath(applicationsFolder)) return false;
    QFile entry(QDir(applicationsFolder).filePath(QStringLiteral("org.corvel.GnomeProbe.desktop")));
    if (!entry.open(QIODevice::WriteOnly)) return false;
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=그놈 시험 창\nExec=true\n").toUtf8());
    return true;
}

} // namespace

// The sampling tick comes every 30 s: this waits for up to a few ticks.
TEST(AppGnome, TheWindowInFront_IsStoredWithItsApplicationAndTitle)
{
    HeadlessDesktop::Options options;
    options.enableCorvelExtension = true;
    QString why;
    auto desktop = HeadlessDesktop::startGnome(options, &why);
    ASSERT_TRUE(desktop) << why.toStdString();
    GnomeShell shell(desktop->sessionBus());
    ASSERT_TRUE(waitUntil([&] { return shell.extensionAnswers(); }, 20'000)) << desktop->log().toStdString();

    QTemporaryDir profile;
    prepareProfile(profile.path());
    ASSERT_TRUE(addProbeEntry(QDir(profile.path()).filePath(QStringLiteral("data/applications"))));

    // The app's own profile and the session's display and buses.
    QProcess app;
    ProgramOutput output;
    output.watch(app, QStringLiteral("app"));
    auto env = programEnvironment(profile.path(), desktop->sessionBusAddress(), QString(), QString());
    const QProcessEnvironment session = desktop->environment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"),
               QDir(session.value(QStringLiteral("XDG_RUNTIME_DIR"))).filePath(session.value(QStringLiteral("WAYLAND_DISPLAY"))));
    for (const char* name : {"XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "DBUS_SYSTEM_BUS_ADDRESS", "GSETTINGS_BACKEND"})
        env.insert(QString::fromLatin1(name), session.value(QString::fromLatin1(name)));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.remove(QStringLiteral("DISPLAY"));
    app.setProcessEnvironment(env);
    app.start(builtProgram(QStringLiteral("CorvelFocus")));
    ASSERT_TRUE(app.waitForStarted(30'000));
    const auto end = qScopeGuard([&] { endProgram(app); });

    QProcess* window = desktop->openWindow(HeadlessDesktop::Toolkit::Qt, QStringLiteral("org.corvel.GnomeProbe"), QStringLiteral("보고서 초안"));
    ASSERT_TRUE(window) << desktop->log().toStdString();
    MutterRemoteInput input(desktop->sessionBus());
    ASSERT_TRUE(input.ok());

    // The Shell gives no focus to a window opened without the user, and the app's own window may
    // take it: whenever something else is in front, a click on the test window as a user gives it.
    const QString store = QDir(profile.path()).filePath(QStringLiteral("data/CorvelFocus/focus.sqlite"));
    std::optional<Sample> seen;
    QStringList others;
    QString lastFront;
    int tries = 0;
    QElapsedTimer sinceLook;
    waitUntil([&] {
        if (sinceLook.isValid() && sinceLook.elapsed() < 2000) return false;
        sinceLook.start();
        const auto front = shell.focusedWindow();
        lastFront = front ? front->appId + QStringLiteral(" / ") + front->title : QStringLiteral("(none)");
        if (!front || front->title != QStringLiteral("보고서 초안")) {
            // Every other time the keys to switch, in case something covers the window.
            if (++tries % 2) input.click(640, 400); else input.pressKeys({keyAlt, keyTab});
        }
        if (!QFile::exists(store)) return false;
        LocalStore local(store);
        for (const Sample& s : local.samples(QDateTime::currentDateTimeUtc().addDays(-1), QDateTime::currentDateTimeUtc().addDays(1)))
            if (s.appName == QStringLiteral("그놈 시험 창")) seen = s;
            else if (others.size() < 5) others << s.appName + QStringLiteral(" / ") + s.windowTitle.value_or(QString());
        return seen.has_value();
    }, 150'000);
    ASSERT_TRUE(seen) << "no sample of the window in front; other samples: " << others.join(QStringLiteral(", ")).toStdString()
                      << "; in front: " << lastFront.toStdString();
    EXPECT_EQ(seen->windowTitle, QStringLiteral("보고서 초안"));
    output.expectNoQmlWarnings();
}
