// The real program in a headless KDE Plasma (KWin) session: with no step from the user it loads
// our KWin script, and the launcher entry it writes for itself authorises it for KWin's
// screenshots.

#include "AppFixture.h"
#include "DesktopAppTest.h"
#include "PrivateSessionBus.h"
#include "WaylandDesktops.h"

#include "platform/DesktopEntry.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

TEST(AppPlasma, StartsOnPlasma_LoadsItsKWinScriptAndWritesTheEntryKWinAuthorises)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QString why;
    auto desktop = WaylandDesktop::startKWin(bus.address(), &why);
    ASSERT_TRUE(desktop) << why.toStdString();
    QTemporaryDir profile;
    prepareProfile(profile.path());

    QProcess app;
    ProgramOutput output;
    output.watch(app, QStringLiteral("app"));
    auto env = programEnvironment(profile.path(), bus.address(), QString(), QString());
    // The session as Plasma's: its Wayland display and desktop, and the data folder KWin reads
    // the applications' entries from.
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), desktop->socketPath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QFileInfo(desktop->applicationsFolder()).path());
    env.remove(QStringLiteral("DISPLAY"));
    app.setProcessEnvironment(env);
    app.start(builtProgram(QStringLiteral("CorvelFocus")));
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
