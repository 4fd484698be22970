// The real program on a headless GNOME (Wayland) session without a tray, as stock GNOME is:
// the dashboard opens at start, closing it keeps the program running and says so, a second start
// brings the window back and "종료" in the window's menu ends it. Keys come through Mutter's
// remote desktop; our Shell extension tells which window is in front.

#include "AppFixture.h"
#include "FakeBackend.h"
#include "HeadlessDesktop.h"

#include "platform/gnome/GnomeShell.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace corvel;
using namespace corvel::test;

namespace {

constexpr quint32 keyAlt = 0xffe9;
constexpr quint32 keyControl = 0xffe3;
constexpr quint32 keyF4 = 0xffc1;
constexpr quint32 keyQ = 0x0071;

// Stands in for the desktop's notification service and keeps what it was asked to show.
class StandInNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList titles;

public Q_SLOTS:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString&, const QStringList&,
                const QVariantMap&, int)
    {
        titles << summary;
        return uint(titles.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

class AppGnome : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessDesktop::Options options;
        options.enableCorvelExtension = true;
        QString why;
        desktop = HeadlessDesktop::startGnome(options, &why);
        ASSERT_TRUE(desktop) << why.toStdString();
        shell.emplace(desktop->sessionBus());
        ASSERT_TRUE(waitUntil([&] { return shell->extensionAnswers(); }, 20'000)) << desktop->log().toStdString();
        ASSERT_TRUE(backend.listen());
        backend.addUser(email, password);
        prepareProfile(profile.path());
    }

    void TearDown() override { output.expectNoQmlWarnings(); }

    void launch(QProcess& process)
    {
        auto env = programEnvironment(profile.path(), desktop->sessionBusAddress(), backend.url().toString(), backend.anonKey());
        const QProcessEnvironment session = desktop->environment();
        // The app keeps its own runtime folder (its single-instance socket); the display is named
        // by its full path.
        env.insert("WAYLAND_DISPLAY", QDir(session.value("XDG_RUNTIME_DIR")).filePath(session.value("WAYLAND_DISPLAY")));
        for (const char* name : {"DBUS_SYSTEM_BUS_ADDRESS", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORM"})
            env.insert(QString::fromLatin1(name), session.value(QString::fromLatin1(name)));
        env.remove("DISPLAY");
        env.insert("CORVEL_DEMO_EMAIL", email);
        env.insert("CORVEL_DEMO_PASSWORD", password);
        process.setProcessEnvironment(env);
        output.watch(process, QStringLiteral("app %1").arg(++launches));
        process.start(QDir(QCoreApplication::applicationDirPath()).filePath("../src/CorvelFocus"), {});
        ASSERT_TRUE(process.waitForStarted(30'000));
    }

    bool dashboardInFront(const QProcess& app)
    {
        return waitUntil([&] {
            const auto window = shell->focusedWindow();
            return window && window->title == QStringLiteral("Corvel Focus") && window->pid == app.processId();
        }, 60'000);
    }

    static std::string finish(QProcess& process)
    {
        if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60'000)) {
            process.kill();
            process.waitForFinished(2000);
            return "still running after the wait";
        }
        return (process.exitStatus() == QProcess::NormalExit ? "exit " : "signal ") + std::to_string(process.exitCode());
    }

    ProgramOutput output;
    std::unique_ptr<HeadlessDesktop> desktop;
    std::optional<GnomeShell> shell;
    FakeBackend backend;
    QTemporaryDir profile;
    int launches = 0;
    QString email = QStringLiteral("demo@corvel.local");
    QString password = QStringLiteral("demo-password");
};

} // namespace

TEST_F(AppGnome, WithoutATray_ClosingSaysItKeepsRunning_ASecondStartBringsTheWindowBack_QuitFromTheMenuEndsIt)
{
    StandInNotifications notifications;
    QDBusConnection bus = desktop->sessionBus();
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    MutterRemoteInput input(bus);
    ASSERT_TRUE(input.ok());

    QProcess app;
    launch(app);
    ASSERT_TRUE(dashboardInFront(app)) << "no dashboard at start";

    input.pressKeys({keyAlt, keyF4});
    ASSERT_TRUE(waitUntil([&] {
        const auto window = shell->focusedWindow();
        return !window || window->pid != app.processId();
    })) << "the dashboard did not close";
    EXPECT_TRUE(waitUntil([&] { return notifications.titles.contains(QStringLiteral("CorvelFocus는 창을 닫아도 계속 기록해요")); }))
        << notifications.titles.join(u'|').toStdString();
    EXPECT_EQ(app.state(), QProcess::Running);

    QProcess second;
    launch(second);
    EXPECT_EQ(finish(second), "exit 0");
    ASSERT_TRUE(dashboardInFront(app)) << "the second start did not bring the window back";

    input.pressKeys({keyControl, keyQ});
    EXPECT_EQ(finish(app), "exit 0");
    // Quitting is no closing: nothing more is said.
    EXPECT_EQ(notifications.titles.size(), 1);
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
}

#include "AppGnome_gnome_test.moc"
