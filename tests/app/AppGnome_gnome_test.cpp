// The real program in a headless GNOME Shell session: with our extension switched on, as a user
// who allowed window reading has it, it stores what is in front with its application and title;
// a new user grants both permissions in the onboarding with real input.

#include "AppFixture.h"
#include "DesktopAppTest.h"
#include "HeadlessDesktop.h"
#include "ScreenReader.h"

#include "collect/LocalStore.h"
#include "core/UserDefaults.h"
#include "platform/gnome/GnomeShell.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

constexpr quint32 keyAlt = MutterRemoteInput::keyAlt;
constexpr quint32 keyTab = MutterRemoteInput::keyTab;

// The test window's application, named in an entry of `applicationsFolder`.
bool addProbeEntry(const QString& applicationsFolder)
{
    if (!QDir().mkpath(applicationsFolder)) return false;
    QFile entry(QDir(applicationsFolder).filePath(QStringLiteral("org.corvel.GnomeProbe.desktop")));
    if (!entry.open(QIODevice::WriteOnly)) return false;
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=그놈 시험 창\nExec=true\n").toUtf8());
    return true;
}

// Starts `program` on its own profile (and its own local backend) with the session's display
// and buses.
bool startInSession(QProcess& app, const HeadlessDesktop& desktop, const QString& profile,
                    const QString& program = builtProgram(QStringLiteral("CorvelFocus")))
{
    auto env = programEnvironment(profile, desktop.sessionBusAddress(), QString(), QString());
    // No backend named, even as empty: the app's own, as it runs where nothing is set.
    env.remove(QStringLiteral("CORVEL_BACKEND_URL"));
    env.remove(QStringLiteral("CORVEL_BACKEND_ANON_KEY"));
    const QProcessEnvironment session = desktop.environment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"),
               QDir(session.value(QStringLiteral("XDG_RUNTIME_DIR"))).filePath(session.value(QStringLiteral("WAYLAND_DISPLAY"))));
    for (const char* name : {"XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "DBUS_SYSTEM_BUS_ADDRESS", "GSETTINGS_BACKEND"})
        env.insert(QString::fromLatin1(name), session.value(QString::fromLatin1(name)));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.remove(QStringLiteral("DISPLAY"));
    app.setProcessEnvironment(env);
    app.start(program);
    return app.waitForStarted(30'000);
}

// The last sample of the probe window stored in `profile`.
std::optional<Sample> probeSample(const QString& profile)
{
    const QString store = QDir(profile).filePath(QStringLiteral("data/CorvelFocus/focus.sqlite"));
    if (!QFile::exists(store)) return std::nullopt;
    std::optional<Sample> seen;
    LocalStore local(store);
    for (const Sample& s : local.samples(QDateTime::currentDateTimeUtc().addDays(-1), QDateTime::currentDateTimeUtc().addDays(1)))
        if (s.appName == QStringLiteral("그놈 시험 창")) seen = s;
    return seen;
}

// Keeps the window titled `title` in front as a user would until a sample of it is stored: the Shell gives no focus to a window opened without the user, and the app's own
// window may take it, so whenever something else is in front, a click on the window (or every
// other time the keys to switch, in case something covers it). `fronts`: what was in front
// each time it looked.
std::optional<Sample> sampleInFront(const GnomeShell& shell, MutterRemoteInput& input, const QString& profile, const QString& title,
                                    QStringList* fronts)
{
    std::optional<Sample> seen;
    int tries = 0;
    QElapsedTimer sinceLook;
    waitUntil([&] {
        if (sinceLook.isValid() && sinceLook.elapsed() < 2000) return false;
        sinceLook.start();
        const auto front = shell.focusedWindow();
        *fronts << (front ? front->appId + QStringLiteral(" / ") + front->title : QStringLiteral("(none)"));
        if (!front || front->title != title) {
            if (++tries % 2) input.click(640, 400); else input.pressKeys({keyAlt, keyTab});
        }
        seen = probeSample(profile);
        return seen.has_value();
    }, 150'000);
    return seen;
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

    QTemporaryDir profile;
    prepareProfile(profile.path());
    ASSERT_TRUE(addProbeEntry(QDir(profile.path()).filePath(QStringLiteral("data/applications"))));

    QProcess app;
    ProgramOutput output;
    output.watch(app, QStringLiteral("app"));
    ASSERT_TRUE(startInSession(app, *desktop, profile.path()));
    const auto end = qScopeGuard([&] { endProgram(app); });

    QProcess* window = desktop->openWindow(HeadlessDesktop::Toolkit::Qt, QStringLiteral("org.corvel.GnomeProbe"), QStringLiteral("보고서 초안"));
    ASSERT_TRUE(window) << desktop->log().toStdString();
    MutterRemoteInput input(desktop->sessionBus());
    ASSERT_TRUE(input.ok());

    QStringList fronts;
    const auto seen = sampleInFront(shell, input, profile.path(), QStringLiteral("보고서 초안"), &fronts);
    ASSERT_TRUE(seen) << "no sample of the window in front; in front: " << fronts.value(fronts.size() - 1).toStdString();
    EXPECT_EQ(seen->windowTitle, QStringLiteral("보고서 초안"));
    output.expectNoQmlWarnings();
}

// A new user on GNOME grants the onboarding's two permission steps with real input: one opens
// the portal's screen-share dialog, answered as a user does, the other switches our extension on.
TEST(AppGnome, OnboardingGrantsBothStepsWithRealInput_AndTheGrantIsKept)
{
    HeadlessDesktop::Options options;
    options.withPortal = true;
    QString why;
    auto desktop = HeadlessDesktop::startGnome(options, &why);
    ASSERT_TRUE(desktop) << why.toStdString();
    GnomeShell shell(desktop->sessionBus());
    MutterRemoteInput input(desktop->sessionBus());
    ASSERT_TRUE(input.ok());

    // Installed, as a new user has it: it makes its account and signs in on its own.
    QTemporaryDir profile;
    prepareProfile(profile.path(), false);
    ASSERT_TRUE(addProbeEntry(QDir(profile.path()).filePath(QStringLiteral("data/applications"))));
    const QString program = installInto(QDir(profile.path()).filePath(QStringLiteral("usr")),
                                        QStringLiteral(CORVEL_PACKAGING_DIR "/com.corvel.focus.desktop"));
    ASSERT_FALSE(program.isEmpty());
    QProcess app;
    ProgramOutput output;
    output.watch(app, QStringLiteral("app"));
    ASSERT_TRUE(startInSession(app, *desktop, profile.path(), program));
    auto end = qScopeGuard([&] { endProgram(app); });

    // The app's pages read off the screen.
    ScreenReader screen([&](const QRect& area) { return desktop->screen().copy(area); });
    const QRect monitor(0, 0, 1280, 800);

    // Screen recording first: the portal's dialog, answered with Share; the app keeps the grant.
    // The Shell may go back to its overview as it finishes starting, where a click only picks a
    // window.
    std::optional<QPoint> allow;
    const auto stepShows = [&](const QString& title, const QString& name) {
        return waitUntil([&] {
            return desktop->leaveOverview() && screen.find(monitor, title, name, 2)
                && (allow = screen.findWhole(monitor, QStringLiteral("허용하기"), name, 2));
        }, 90'000);
    };
    ASSERT_TRUE(stepShows(QStringLiteral("화면 기록을"), QStringLiteral("gnome-onboarding-screen")))
        << "no screen-recording step: " << screen.lastMiss.toStdString();
    const auto pressAllow = [&] { input.click(allow->x(), allow->y()); };
    ASSERT_TRUE(input.repeatUntil(pressAllow,
                                  [&] { return screen.find(monitor, QStringLiteral("Screen Share"), QStringLiteral("gnome-screen-share"), 1).has_value(); },
                                  3, 10'000))
        << "no screen-share dialog: " << screen.lastMiss.toStdString() << desktop->portalLog().toStdString();
    const QString settings = QDir(profile.path()).filePath(QStringLiteral("config/CorvelFocus/defaults.json"));
    const auto granted = [&] { return !UserDefaults(settings).text(QStringLiteral("screenCastRestoreToken")).value_or(QString()).isEmpty(); };
    ASSERT_TRUE(desktop->answerScreenShare(input, true, granted, &why)) << why.toStdString();

    // Window reading: "허용하기" switches the extension on, and the page moves on by itself.
    ASSERT_TRUE(stepShows(QStringLiteral("손쉬운 사용을"), QStringLiteral("gnome-onboarding-window")))
        << "no window-reading step: " << screen.lastMiss.toStdString();
    ASSERT_TRUE(input.repeatUntil(pressAllow, [&] { return shell.extensionAnswers(); }, 3, 10'000)) << "the extension was not switched on";

    // The grant outlives the program, for its next start.
    endProgram(app);
    EXPECT_TRUE(granted());
    output.expectNoQmlWarnings();
}
