#include "AppFixture.h"
#include "FakeBackend.h"
#include "PrivateSessionBus.h"
#include "StandInTrayWatcher.h"
#include "X11Desktop.h"

#include "core/UserDefaults.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

using namespace corvel;
using namespace corvel::test;

namespace {

// Viewable top-level windows whose title is `title`.
int visibleWindowsTitled(const QByteArray& title)
{
    const QList<WindowRect> windows = windowsTitled(title);
    return int(std::count_if(windows.begin(), windows.end(), [](const WindowRect& w) { return w.viewable; }));
}

class AppEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(bus.address().isEmpty());
        ASSERT_TRUE(backend.listen());
        backend.addUser(email, password);
        backend.onFunction("ai-account", [](const FakeRequest&, std::optional<QUuid>) {
            return FakeResponse::json(200, QJsonObject {
                { "enabled", true }, { "primaryConnectionId", "c1" },
                { "connections", QJsonArray { QJsonObject { { "id", "c1" }, { "provider", "claude" }, { "status", "connected" },
                                                            { "billing_mode", "subscription" },
                                                            { "ai_executors", QJsonObject { { "name", "테스트 컴퓨터" }, { "location", "mac" } } } } } } });
        });
        QDir(profile.path()).mkpath("run");
        QFile::setPermissions(profile.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        UserDefaults defaults(profile.filePath("config/CorvelFocus/defaults.json"));
        defaults.setBool("focus.onboardingCompleted", true);
    }

    QString program() const { return QDir(QCoreApplication::applicationDirPath()).filePath("../src/CorvelFocus"); }

    QProcessEnvironment environment() const
    {
        auto env = programEnvironment(profile.path(), bus.address(), backend.url().toString(), backend.anonKey());
        env.insert("CORVEL_DEMO_EMAIL", email);
        env.insert("CORVEL_DEMO_PASSWORD", password);
        return env;
    }

    // The tests' programs have ended with their QProcess objects by now.
    void TearDown() override { output.expectNoQmlWarnings(); }

    void launch(QProcess& process, const QStringList& arguments = {})
    {
        process.setProcessEnvironment(environment());
        output.watch(process, QStringLiteral("app %1").arg(++m_launches));
        process.start(program(), arguments);
        ASSERT_TRUE(process.waitForStarted(patienceMs));
    }

    // How the program ended, in words a failure can show: "exit 0" when all went well.
    static std::string finish(QProcess& process)
    {
        if (!waitFor([&] { return process.state() == QProcess::NotRunning; })) {
            process.kill();
            process.waitForFinished(2000);
            return "still running after the wait";
        }
        // On a crash Qt gives the signal's number as the exit code.
        return (process.exitStatus() == QProcess::NormalExit ? "exit " : "signal ") + std::to_string(process.exitCode());
    }

    void screenshot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("CORVEL_SCREENSHOT_DIR");
        if (dir.isEmpty() || !QGuiApplication::primaryScreen()) return;
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + ".png"));
    }

    QString lastRoute() const
    {
        return UserDefaults(profile.filePath("config/CorvelFocus/defaults.json")).text("dashboard.lastRoute").value_or(QString());
    }

    // Outlives the programs it reads.
    ProgramOutput output;
    int m_launches = 0;
    PrivateSessionBus bus;
    FakeBackend backend;
    QTemporaryDir profile;
    QString email = QStringLiteral("demo@corvel.local");
    QString password = QStringLiteral("demo-password");
};

} // namespace

TEST_F(AppEndToEnd, TrayItemRegistersOpensTheDashboardAndASecondLaunchHandsOverItsLink)
{
    StandInTrayWatcher watcher;
    QDBusConnection connection = bus.connect("watcher");
    ASSERT_TRUE(watcher.serveOn(connection));
    const int before = visibleWindowsTitled("Corvel Focus");

    QProcess app;
    launch(app);
    ASSERT_TRUE(waitFor([&] { return !watcher.m_items.isEmpty(); })) << "the tray item never registered";
    // With a tray and onboarding done, nothing opens by itself.
    QTest::qWait(500);
    EXPECT_EQ(visibleWindowsTitled("Corvel Focus"), before);

    const QString item = watcher.m_senders.first();
    QDBusMessage activate = QDBusMessage::createMethodCall(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate");
    activate << 10 << 10;
    connection.call(activate, QDBus::NoBlock);
    // The icon's click opens the tray panel, not the dashboard.
    ASSERT_TRUE(waitFor([&] { return visibleWindowsTitled("Corvel Focus Tray") == 1; })) << "no tray panel after activation";
    QTest::qWait(1500);
    screenshot("app-tray-panel");
    EXPECT_EQ(visibleWindowsTitled("Corvel Focus"), before);

    QProcess second;
    launch(second, { "corvelfocus://plan" });
    EXPECT_EQ(finish(second), "exit 0");
    EXPECT_TRUE(waitFor([&] { return lastRoute() == QStringLiteral("plan"); })) << lastRoute().toStdString();
    ASSERT_TRUE(waitFor([&] { return visibleWindowsTitled("Corvel Focus") > before; })) << "no dashboard for the link";
    // Signed in on the local backend with a ready AI: the dashboard proper.
    QTest::qWait(2500);
    screenshot("app-end-to-end");

    app.terminate(); // SIGTERM
    EXPECT_EQ(finish(app), "exit 0");
    connection.unregisterService("org.kde.StatusNotifierWatcher");
}

TEST_F(AppEndToEnd, WithoutATrayTheDashboardOpensAtStartAndCtrlCEndsIt)
{
    const int before = visibleWindowsTitled("Corvel Focus");
    QProcess app;
    launch(app);
    EXPECT_TRUE(waitFor([&] { return visibleWindowsTitled("Corvel Focus") > before; })) << "no dashboard at start";
    ::kill(pid_t(app.processId()), SIGINT);
    EXPECT_EQ(finish(app), "exit 0");
}

TEST_F(AppEndToEnd, ALinkOpenedWithXdgOpenInAnotherTerminalReachesTheRunningCopy)
{
    const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
    if (xdgOpen.isEmpty()) GTEST_SKIP() << "xdg-utils is not installed (scripts/setup installs it)";
    QProcess app;
    launch(app);
    // At its start the program writes its desktop entry and registers it for its links.
    const QString mimeApps = profile.filePath("config/mimeapps.list");
    auto registered = [&] {
        QFile f(mimeApps);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("x-scheme-handler/corvelfocus=com.corvel.focus.desktop");
    };
    ASSERT_TRUE(waitFor(registered)) << "the links were never registered";

    // Another terminal: the same user and profile, none of the variables scripts/run set.
    QProcess open;
    auto env = environment();
    for (const char* name : { "CORVEL_BACKEND_URL", "CORVEL_BACKEND_ANON_KEY", "CORVEL_DEMO_EMAIL", "CORVEL_DEMO_PASSWORD" })
        env.remove(name);
    open.setProcessEnvironment(env);
    open.setProcessChannelMode(QProcess::ForwardedChannels);
    open.start(xdgOpen, { "corvelfocus://plan" });
    ASSERT_TRUE(open.waitForStarted(patienceMs));
    EXPECT_EQ(finish(open), "exit 0");
    EXPECT_TRUE(waitFor([&] { return lastRoute() == QStringLiteral("plan"); })) << lastRoute().toStdString();
    EXPECT_EQ(app.state(), QProcess::Running);

    app.terminate();
    EXPECT_EQ(finish(app), "exit 0");
}

