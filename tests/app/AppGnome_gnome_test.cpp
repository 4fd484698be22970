// The real program in a headless GNOME Shell session: with our extension switched on, as a user
// who allowed window reading has it, it stores what is in front with its application and title;
// a new user grants both permissions in the onboarding with real input, and from then on windows
// and their screen text become blocks, across a restart.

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

// The GTK test window's application, beside the probe's.
bool addMailEntry(const QString& applicationsFolder)
{
    QFile entry(QDir(applicationsFolder).filePath(QStringLiteral("org.corvel.GnomeMail.desktop")));
    if (!entry.open(QIODevice::WriteOnly)) return false;
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=그놈 메일 창\nExec=true\n").toUtf8());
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

QString storeOf(const QString& profile)
{
    return QDir(profile).filePath(QStringLiteral("data/CorvelFocus/focus.sqlite"));
}

// The last sample of the probe window stored in `profile` that `wanted` takes.
std::optional<Sample> probeSample(const QString& profile, const std::function<bool(const Sample&)>& wanted = {})
{
    if (!QFile::exists(storeOf(profile))) return std::nullopt;
    std::optional<Sample> seen;
    LocalStore local(storeOf(profile));
    for (const Sample& s : local.samples(QDateTime::currentDateTimeUtc().addDays(-1), QDateTime::currentDateTimeUtc().addDays(1)))
        if (s.appName == QStringLiteral("그놈 시험 창") && (!wanted || wanted(s))) seen = s;
    return seen;
}

bool hasText(const Sample& s, const QString& text)
{
    return s.ocrText.value_or(QString()).contains(text);
}

// Keeps the window titled `title` in front as a user would until a sample of it is stored: the Shell gives no focus to a window opened without the user, and the app's own
// window may take it, so whenever something else is in front, a click on the window (or every
// other time the keys to switch, in case something covers it). `fronts`: what was in front
// each time it looked.
std::optional<Sample> sampleInFront(const GnomeShell& shell, MutterRemoteInput& input, const QString& profile, const QString& title,
                                    QStringList* fronts, const std::function<bool(const Sample&)>& wanted = {})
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
        seen = probeSample(profile, wanted);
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
    // A tick as the window appears may find the application before the Shell gives its title:
    // the window's sample is one of a later tick, and its title must then be the window's.
    const auto seen = sampleInFront(shell, input, profile.path(), QStringLiteral("보고서 초안"), &fronts,
                                    [](const Sample& s) { return s.windowTitle.has_value(); });
    ASSERT_TRUE(seen) << "no sample of the window in front; in front: " << fronts.value(fronts.size() - 1).toStdString();
    EXPECT_EQ(seen->windowTitle, QStringLiteral("보고서 초안"));
    output.expectNoQmlWarnings();
}

// A new user on GNOME grants the onboarding's two permission steps with real input: one opens
// the portal's screen-share dialog, answered as a user does, the other switches our extension on.
// Then the app records as on X11: a window's text is read, and after a restart (no dialog) five
// minutes of focus moving between a Qt and a GTK window become blocks with their applications,
// titles and screen text, uploaded to the app's own backend.
TEST(AppGnomeFirstRun, GrantedOnceInTheOnboarding_ThenWindowsAndScreenTextBecomeBlocks)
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
    ASSERT_TRUE(addMailEntry(QDir(profile.path()).filePath(QStringLiteral("data/applications"))));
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

    // The rest of the onboarding as a new user passes it: no projects yet, the day plan later.
    const QString defaultsFile = settings;
    const auto onboarded = [&] { return UserDefaults(defaultsFile).boolValue(QStringLiteral("focus.onboardingCompleted")).value_or(false); };
    QElapsedTimer sincePress;
    ASSERT_TRUE(waitUntil([&] {
        if (onboarded()) return true;
        if (sincePress.isValid() && sincePress.elapsed() < 3000) return false;
        if (!desktop->leaveOverview()) return false;
        for (const QString& button : {QStringLiteral("건너뛰기"), QStringLiteral("나중에")})
            if (const auto at = screen.findWhole(monitor, button, QStringLiteral("gnome-onboarding-rest"), 2)) {
                input.click(at->x(), at->y());
                sincePress.start();
                break;
            }
        return false;
    }, 90'000)) << "the onboarding did not finish: " << screen.lastMiss.toStdString();

    // A window with a known text, in front: its text is read on this first run.
    const QString probe = QStringLiteral("org.corvel.GnomeProbe");
    QProcess* report = desktop->openTextWindow(probe, QStringLiteral("분기 보고서"), QStringLiteral("Quarterly report 4729"));
    ASSERT_TRUE(report) << desktop->log().toStdString();
    QStringList fronts;
    const auto first = sampleInFront(shell, input, profile.path(), QStringLiteral("분기 보고서"), &fronts,
                                     [](const Sample& s) { return hasText(s, QStringLiteral("4729")); });
    ASSERT_TRUE(first) << "the window's text was not read; in front: " << fronts.value(fronts.size() - 1).toStdString()
                       << "; last probe sample's text: " << probeSample(profile.path()).value_or(Sample{}).ocrText.value_or(QString()).toStdString();
    report->kill();

    // The grant outlives the program: its next start opens no dialog and reads again.
    endProgram(app);
    ASSERT_TRUE(granted());
    // The Shell may still show the ended program's window just after it exits: the look for the
    // restarted window must not take that one for it, then find the new one still without its page.
    ASSERT_TRUE(waitUntil([&] {
        return !screen.find(monitor, QStringLiteral("하루 계획"), QStringLiteral("gnome-ended"), 2);
    }, 30'000)) << "the ended program's window stayed on the screen";
    ASSERT_TRUE(startInSession(app, *desktop, profile.path(), program));
    // Without a tray its window opens at start, over what is in front: the test's windows come
    // after it, as a user's would.
    ASSERT_TRUE(waitUntil([&] {
        return desktop->leaveOverview() && screen.find(monitor, QStringLiteral("하루 계획"), QStringLiteral("gnome-restarted"), 2);
    }, 90'000)) << "no window after the restart: " << screen.lastMiss.toStdString();
    const QString reportTitle = QStringLiteral("두 번째 보고서");
    const QString mailTitle = QStringLiteral("받은 편지함");
    ASSERT_TRUE(desktop->openTextWindow(probe, reportTitle, QStringLiteral("Second page 5813")));
    const auto again = sampleInFront(shell, input, profile.path(), reportTitle, &fronts,
                                     [](const Sample& s) { return hasText(s, QStringLiteral("5813")); });
    ASSERT_TRUE(again) << "no text read after the restart; in front: " << fronts.value(fronts.size() - 1).toStdString()
                       << "; the app " << (app.state() == QProcess::Running ? "runs" : "ended") << "; the Shell's log: "
                       << desktop->log().toStdString();
    EXPECT_FALSE(screen.find(monitor, QStringLiteral("Screen Share"), QStringLiteral("gnome-no-dialog-again"), 1))
        << "a screen-share dialog came again";
    // The mail window opens over the report, in front once clicked.
    ASSERT_TRUE(desktop->addDesktopEntry(QStringLiteral("org.corvel.GnomeMail"), QStringLiteral("그놈 메일 창")));
    ASSERT_TRUE(desktop->openWindow(HeadlessDesktop::Toolkit::Gtk, QStringLiteral("org.corvel.GnomeMail"), mailTitle));
    const auto titleInFront = [&] { return shell.focusedWindow().value_or(GnomeFocusedWindow{}).title; };
    ASSERT_TRUE(input.repeatUntil([&] { input.click(640, 400); }, [&] { return titleInFront() == mailTitle; }));

    // Five minutes and more of work moving between the two windows as a user moves it, until the
    // app's five-minute cycle has made blocks of it.
    const auto blocks = [&] {
        LocalStore local(storeOf(profile.path()));
        const QDateTime now = QDateTime::currentDateTime();
        QList<ActivityBlock> all = local.blocks(now);
        if (now.addSecs(-600).date() != now.date()) all += local.blocks(now.addSecs(-600));
        return all;
    };
    // The first run's window may have a block of its own: each of these two windows' blocks.
    const auto blockOf = [&](const QString& appName, const QString& title) {
        for (const ActivityBlock& b : blocks())
            if (b.appName == appName && b.windowTitle.value_or(QString()).contains(title)) return std::optional<ActivityBlock>(b);
        return std::optional<ActivityBlock>();
    };
    QElapsedTimer sinceSwitch;
    sinceSwitch.start();
    int switches = 0;
    QString wanted = reportTitle;
    ASSERT_TRUE(waitUntil([&] {
        if (sinceSwitch.elapsed() > 40'000) {
            wanted = wanted == reportTitle ? mailTitle : reportTitle;
            // The keys a user presses to switch between the two windows last used.
            input.repeatUntil([&] { input.pressKeys({keyAlt, keyTab}); }, [&] { return titleInFront() == wanted; }, 4, 3000);
            switches += titleInFront() == wanted;
            sinceSwitch.start();
        }
        return blockOf(QStringLiteral("그놈 시험 창"), reportTitle) && blockOf(QStringLiteral("그놈 메일 창"), mailTitle);
    }, 480'000)) << "no blocks of both windows after " << switches << " switches; in front: " << titleInFront().toStdString();

    const ActivityBlock reportBlock = *blockOf(QStringLiteral("그놈 시험 창"), reportTitle);
    const ActivityBlock mailBlock = *blockOf(QStringLiteral("그놈 메일 창"), mailTitle);
    EXPECT_TRUE(reportBlock.windowTitle.value_or(QString()).contains(reportTitle)) << reportBlock.windowTitle.value_or(QString()).toStdString();
    EXPECT_TRUE(reportBlock.ocrSummary.value_or(QString()).contains(QStringLiteral("5813"))) << reportBlock.ocrSummary.value_or(QString()).toStdString();
    EXPECT_EQ(mailBlock.windowTitle, mailTitle);
    EXPECT_EQ(reportBlock.source, QStringLiteral("mac"));
    EXPECT_TRUE(waitUntil([&] { return LocalStore(storeOf(profile.path())).pendingBlocks().isEmpty(); }, 60'000))
        << "the blocks were not uploaded to the app's own backend";
    EXPECT_EQ(app.state(), QProcess::Running);
    output.expectNoQmlWarnings();
}
