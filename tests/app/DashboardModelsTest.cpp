#include "AIAccountAnswers.h"
#include "AppFixture.h"
#include "RunSync.h"

#include "ai/AISetupGateModel.h"
#include "app/AppUpdateChecker.h"
#include "app/CorvelCommands.h"
#include "app/CorvelFocusApp.h"
#include "app/DashboardGateModel.h"
#include "app/DashboardWindowModel.h"
#include "app/MenuBarLabel.h"
#include "backend/SupabaseSync.h"
#include "calendar/GoogleCalendarService.h"
#include "core/NotificationCenter.h"
#include "core/Task.h"
#include "hanil/HanilScheduler.h"
#include "menubar/QuickAddPanel.h"
#include "menubar/WidgetModeController.h"
#include "record/ReportArrivalNotifier.h"

#include <QCoroTimer>
#include <QtCore/qtestsupport_core.h>
#include <QUrl>

using namespace corvel;
using namespace corvel::test;

namespace {

using Screen = DashboardGateModel::Screen;

QCoro::Task<bool> answer(bool ready)
{
    co_return ready;
}

// Answers `ready` once `*release` is set.
QCoro::Task<bool> heldAnswer(std::shared_ptr<bool> release, bool ready)
{
    while (!*release) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    co_return ready;
}

QCoro::Task<bool> failing()
{
    throw std::runtime_error("offline");
    co_return false;
}

} // namespace

TEST(DashboardGate, ScreenTable)
{
    const struct {
        bool onboarded, signedIn, ai, answered;
        Screen screen;
    } cases[] = {
        { false, false, false, true, Screen::Onboarding }, { false, true, true, true, Screen::Onboarding },
        { true, false, true, true, Screen::Onboarding },   { true, true, false, true, Screen::AISetup },
        { true, true, true, true, Screen::Dashboard },
        // Before the first answer: nothing yet where the AI gate would show, the rest as before.
        { true, true, false, false, Screen::Waiting },     { true, true, true, false, Screen::Dashboard },
        { false, true, false, false, Screen::Onboarding }, { true, false, false, false, Screen::Onboarding },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DashboardGateModel::screenFor(c.onboarded, c.signedIn, c.ai, c.answered), c.screen)
            << c.onboarded << c.signedIn << c.ai << c.answered;
}

class DashboardGateTest : public AppFixture {
};

TEST_F(DashboardGateTest, SignedInWithReadyAIShowsDashboardAndSignOutReturnsToOnboarding)
{
    harness.defaults.setBool("focus.onboardingCompleted", true);
    DashboardGateModel gate(harness.sync(), harness.collector(), harness.defaults, [] { return answer(true); });
    ASSERT_TRUE(waitUntil([&] { return gate.screen() == Screen::Dashboard; }));

    runSync(harness.sync().signOut());
    EXPECT_FALSE(gate.signedIn());
    EXPECT_FALSE(gate.aiVerified());
    EXPECT_EQ(gate.screen(), Screen::Onboarding);
}

TEST_F(DashboardGateTest, UntilTheFirstAnswerNothingShows_ReadyGoesStraightToTheDashboard)
{
    harness.defaults.setBool("focus.onboardingCompleted", true);
    const auto release = std::make_shared<bool>(false);
    QList<Screen> shown;
    DashboardGateModel gate(harness.sync(), harness.collector(), harness.defaults, [release] { return heldAnswer(release, true); });
    QObject::connect(&gate, &DashboardGateModel::changed, [&] { shown << gate.screen(); });
    EXPECT_EQ(gate.screen(), Screen::Waiting);
    *release = true;
    ASSERT_TRUE(waitUntil([&] { return gate.screen() == Screen::Dashboard; }));
    EXPECT_FALSE(shown.contains(Screen::AISetup));
}

TEST_F(DashboardGateTest, ACheckThatDoesNotAnswerShowsTheAIGateAfterAMoment)
{
    harness.defaults.setBool("focus.onboardingCompleted", true);
    const auto release = std::make_shared<bool>(false);
    DashboardGateModel gate(harness.sync(), harness.collector(), harness.defaults, [release] { return heldAnswer(release, true); });
    EXPECT_EQ(gate.screen(), Screen::Waiting);
    ASSERT_TRUE(waitUntil([&] { return gate.screen() == Screen::AISetup; }));
    // A late "ready" still opens the dashboard.
    *release = true;
    EXPECT_TRUE(waitUntil([&] { return gate.screen() == Screen::Dashboard; }));
}

// The app's own sign-in (the demo's, the account it made) holds the sign-in screen back until it
// is answered, for a moment at most, and only for a user past onboarding.
TEST_F(DashboardGateTest, TheAppsOwnSignInShowsNothingUntilItIsAnswered)
{
    runSync(harness.sync().signOut());
    DashboardGateModel firstRun(harness.sync(), harness.collector(), harness.defaults, [] { return answer(true); });
    firstRun.setOwnSignInUnderWay(true);
    EXPECT_EQ(firstRun.screen(), Screen::Onboarding);

    harness.defaults.setBool("focus.onboardingCompleted", true);
    DashboardGateModel gate(harness.sync(), harness.collector(), harness.defaults, [] { return answer(true); });
    EXPECT_EQ(gate.screen(), Screen::Onboarding);
    // Refused.
    gate.setOwnSignInUnderWay(true);
    EXPECT_EQ(gate.screen(), Screen::Waiting);
    gate.setOwnSignInUnderWay(false);
    EXPECT_EQ(gate.screen(), Screen::Onboarding);
    // Not answered in time.
    gate.setOwnSignInUnderWay(true);
    EXPECT_EQ(gate.screen(), Screen::Waiting);
    ASSERT_TRUE(waitUntil([&] { return gate.screen() == Screen::Onboarding; }));
    // Signed in: on to the dashboard without the sign-in screen in between.
    QList<Screen> shown;
    QObject::connect(&gate, &DashboardGateModel::changed, [&] { shown << gate.screen(); });
    gate.setOwnSignInUnderWay(true);
    runSync(harness.sync().signIn(testEmail, testPassword));
    gate.setOwnSignInUnderWay(false);
    ASSERT_TRUE(waitUntil([&] { return gate.screen() == Screen::Dashboard; }));
    EXPECT_FALSE(shown.contains(Screen::Onboarding));
}

TEST_F(DashboardGateTest, FailedReadinessCheckShowsTheAIGateUntilItContinues)
{
    harness.defaults.setBool("focus.onboardingCompleted", true);
    int checks = 0;
    DashboardGateModel gate(harness.sync(), harness.collector(), harness.defaults, [&] {
        ++checks;
        return failing();
    });
    ASSERT_TRUE(waitUntil([&] { return checks == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(gate.screen(), Screen::AISetup);
    gate.continueFromAISetup();
    EXPECT_EQ(gate.screen(), Screen::Dashboard);
}

TEST_F(DashboardGateTest, TheLocalBackendWithoutAnAIServiceOpensTheDashboardAndOtherFailuresHoldIt)
{
    harness.defaults.setBool("focus.onboardingCompleted", true);
    for (const auto& answer : aiAccountAnswers) {
        SCOPED_TRACE(answer.name);
        AIAccountRig backend(answer);
        const ServerFunctionClient server = backend.server();
        DashboardGateModel gate(harness.sync(), harness.collector(), harness.defaults,
                                [server] { return AISetupGateModel::hasReadyConnection(server); });
        // Awaited here; it also replaces the check the start began.
        runSync(gate.checkAIReady());
        EXPECT_EQ(gate.screen(), answer.serviceAbsent ? Screen::Dashboard : Screen::AISetup);
    }
}

TEST_F(DashboardGateTest, FinishingOnboardingResumesCollectionAndStoresTheChoice)
{
    harness.collector().pause(harness.clock.now().addSecs(3600));
    int loginItem = 0, reports = 0;
    DashboardGateModel gate(harness.sync(), harness.collector(), harness.defaults, [] { return answer(false); },
                            { [&] { ++loginItem; }, [&] { ++reports; } });
    harness.defaults.setText("dashboard.lastRoute", "goals");
    gate.finishOnboarding(false);
    EXPECT_EQ(harness.defaults.text("dashboard.lastRoute"), QStringLiteral("goals"));
    EXPECT_FALSE(harness.collector().isPaused());
    EXPECT_FALSE(harness.collector().pausedUntil());
    EXPECT_EQ(harness.defaults.boolValue("focus.onboardingCompleted"), true);
    EXPECT_EQ(loginItem, 1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(gate.screen(), Screen::Dashboard);

    DashboardGateModel again(harness.sync(), harness.collector(), harness.defaults, [] { return answer(false); });
    again.finishOnboarding(true);
    EXPECT_EQ(harness.defaults.text("dashboard.lastRoute"), QStringLiteral("dayPlan"));

    // "나중에" on a first start (or over the day plan) is not "하루 계획 열기": the to-dos open.
    for (const std::optional<QString>& before : {std::optional<QString>(), std::optional<QString>("dayPlan")}) {
        if (before)
            harness.defaults.setText("dashboard.lastRoute", *before);
        else
            harness.defaults.remove("dashboard.lastRoute");
        DashboardGateModel later(harness.sync(), harness.collector(), harness.defaults, [] { return answer(false); });
        later.finishOnboarding(false);
        EXPECT_EQ(harness.defaults.text("dashboard.lastRoute"), QStringLiteral("plan"));
    }
}

class DashboardWindowModelTest : public AppFixture {
};

TEST_F(DashboardWindowModelTest, RouteComesFromStorageRequestsAndNotifications)
{
    DashboardWindowModel window(environment, harness.defaults);
    EXPECT_EQ(window.route(), DashboardRoute::DayPlan); // nothing stored
    harness.defaults.setText("dashboard.lastRoute", "reports");
    EXPECT_EQ(window.routeText(), QStringLiteral("record"));

    window.select("projects");
    EXPECT_EQ(harness.defaults.text("dashboard.lastRoute"), QStringLiteral("projects"));
    window.select("");
    EXPECT_EQ(window.route(), DashboardRoute::Projects);

    environment.setRequestedRoute(DashboardRoute::Goals);
    EXPECT_EQ(window.route(), DashboardRoute::Goals);
    EXPECT_FALSE(environment.requestedRoute());

    NotificationCenter::instance().post(Notifications::openRecord);
    EXPECT_EQ(window.route(), DashboardRoute::Record);
    NotificationCenter::instance().post(Notifications::openSettings);
    EXPECT_EQ(window.route(), DashboardRoute::Settings);
}

TEST_F(DashboardWindowModelTest, RouteRequestedWhileClosedAppliesOnOpen)
{
    environment.setRequestedRoute(DashboardRoute::Plan);
    DashboardWindowModel window(environment, harness.defaults);
    window.consumeRequestedRoute();
    EXPECT_EQ(window.route(), DashboardRoute::Plan);
    EXPECT_EQ(environment.requestedRouteText(), QString());
}

TEST_F(DashboardWindowModelTest, SidebarRowsAndPlanBadgeUpdateRowWise)
{
    DashboardWindowModel window(environment, harness.defaults);
    ASSERT_EQ(window.rowCount(), 6);
    int resets = 0, changes = 0;
    QObject::connect(&window, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&window, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    window.setPlanBadge(3);
    EXPECT_EQ(window.data(window.index(1), DashboardWindowModel::BadgeRole).toInt(), 3);
    EXPECT_EQ(window.data(window.index(1), DashboardWindowModel::RouteRole).toString(), QStringLiteral("plan"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(resets, 0);
    QList<int> sections;
    for (int row = 0; row < 6; ++row) sections << window.data(window.index(row), DashboardWindowModel::SectionRole).toInt();
    EXPECT_EQ(sections, (QList<int> { 0, 1, 1, 1, 2, 3 }));
}

class CommandsTest : public AppFixture {
};

TEST_F(CommandsTest, GoMenuRequestsTheRouteAndOpensTheDashboard)
{
    QStringList posted;
    QObject context;
    for (const auto& name : { Notifications::openDashboard, Notifications::newTodo, Notifications::newProject })
        NotificationCenter::instance().observe(name, &context, [&posted, name](const QVariant&) { posted << name; });
    CorvelCommands commands(environment);

    commands.openRoute("projects");
    EXPECT_EQ(environment.requestedRoute(), DashboardRoute::Projects);
    EXPECT_EQ(posted, QStringList { Notifications::openDashboard });

    posted.clear();
    commands.newTodo();
    EXPECT_EQ(environment.requestedRoute(), DashboardRoute::Plan);
    EXPECT_EQ(posted, QStringList { Notifications::openDashboard });
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 2; }));
    EXPECT_EQ(posted, (QStringList { Notifications::openDashboard, Notifications::newTodo }));

    commands.openSettings();
    EXPECT_EQ(environment.requestedRoute(), DashboardRoute::Settings);

    // Quick add opens and is never closed by its command; widget mode toggles.
    EXPECT_TRUE(commands.quickAddAvailable());
    commands.toggleQuickAdd();
    EXPECT_TRUE(environment.quickAddPanel().isShown());
    commands.toggleQuickAdd();
    EXPECT_TRUE(environment.quickAddPanel().isShown());
    EXPECT_TRUE(commands.widgetModeAvailable());
    commands.toggleWidgetMode();
    EXPECT_TRUE(environment.widgetMode().isShown());
    commands.toggleWidgetMode();
    EXPECT_FALSE(environment.widgetMode().isShown());
    environment.endViews();
}

// A new-item command that runs before its page is made (a slow machine, just started) reaches
// the page once it observes, once and only within the time kept; a page already there gets it
// at once.
TEST_F(CommandsTest, ANewItemForAPageNotMadeYetReachesItWhenItIsMade)
{
    NotificationCenter& center = NotificationCenter::instance();
    const QString name = QStringLiteral("test.newItemBeforeItsPage");
    QStringList got;
    center.postWhenObserved(name, QStringLiteral("first"));
    {
        QObject page;
        center.observe(name, &page, [&](const QVariant& object) { got << object.toString(); });
        EXPECT_TRUE(got.isEmpty()) << "delivered inside observe(), before the page set itself up";
        ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
        EXPECT_EQ(got, QStringList { "first" });

        center.postWhenObserved(name, QStringLiteral("second"));
        EXPECT_EQ(got, (QStringList { "first", "second" }));
    }
    // The page is gone: kept again, but not past its time.
    got.clear();
    center.postWhenObserved(name, QStringLiteral("late"), 0);
    QObject later;
    center.observe(name, &later, [&](const QVariant& object) { got << object.toString(); });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(got.isEmpty());
}

TEST_F(CommandsTest, OpenRouteWithoutPendingRouteDoesNothing)
{
    MenuBarLabel label(environment, harness.defaults);
    AppDelegate::pendingRoute.reset();
    NotificationCenter::instance().post(Notifications::openRoute);
    EXPECT_FALSE(environment.requestedRoute());

    AppDelegate::pendingRoute = QStringLiteral("today");
    NotificationCenter::instance().post(Notifications::openRoute);
    EXPECT_EQ(environment.requestedRoute(), DashboardRoute::DayPlan);
    EXPECT_FALSE(AppDelegate::pendingRoute);
}

class EnvironmentTest : public AppFixture {
};

TEST_F(EnvironmentTest, CalendarCallbackNeedsAUrl)
{
    int opened = 0;
    QObject context;
    NotificationCenter::instance().observe(Notifications::openDashboard, &context, [&](const QVariant&) { ++opened; });
    NotificationCenter::instance().post(Notifications::googleAuthCallback, QStringLiteral("corvel://google-auth-callback"));
    EXPECT_FALSE(environment.requestedRoute());
    EXPECT_EQ(opened, 0);
    NotificationCenter::instance().post(Notifications::googleAuthCallback, QUrl("corvel://google-auth-callback?code=1"));
    // The calendar service handles it first (nothing was pending here), then the settings open.
    ASSERT_TRUE(waitUntil([&] { return opened == 1; }));
    EXPECT_EQ(environment.requestedRoute(), DashboardRoute::Settings);
    EXPECT_EQ(environment.calendar().notice(), QStringLiteral("연결을 이어가지 못했어요. [연결하기]를 다시 눌러 주세요."));
}

TEST_F(EnvironmentTest, HanilSchedulerRunsFromTheStartOnTheSharedDefaults)
{
    HanilScheduler* scheduler = environment.property("hanilScheduler").value<HanilScheduler*>();
    ASSERT_EQ(scheduler, &environment.hanilScheduler());
    const auto* timer = scheduler->findChild<QTimer*>();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    // Off until switched on: start-up asked the server for nothing.
    EXPECT_FALSE(scheduler->enabled());
    EXPECT_TRUE(harness.backend.requestsTo("/rest/v1/rpc/hanil_request_now").isEmpty());
    scheduler->setHour(7);
    EXPECT_EQ(harness.defaults.integer(HanilScheduler::hourKey), 7);

    // The report notifier waits for onboarding: no check, no timer.
    EXPECT_FALSE(environment.reportNotifier().findChild<QTimer*>());
    EXPECT_TRUE(harness.backend.requestsTo("/rest/v1/focus_reports").isEmpty());
}

class UpdateCheckTest : public AppFixture {
};

TEST_F(UpdateCheckTest, ReadsThisPlatformsRowWithoutSignIn)
{
    harness.backend.insertRows("app_config", QJsonArray {
        QJsonObject { { "platform", "mac" }, { "min_version", "99.0" } },
        QJsonObject { { "platform", "linux" }, { "min_version", "9.0" }, { "update_url", "https://example.com/d" },
                      { "message", "새 버전을 받아 주세요" } },
    });
    runSync(harness.sync().signOut());
    harness.backend.clearRequests();
    AppUpdateChecker checker(QStringLiteral("1.0.0"));
    runSync(checker.check(harness.sync().client()));
    ASSERT_TRUE(checker.config());
    EXPECT_EQ(checker.config()->minVersion, QStringLiteral("9.0"));
    EXPECT_EQ(checker.messageText(), QStringLiteral("새 버전을 받아 주세요"));

    const auto requests = harness.backend.requestsTo("/rest/v1/app_config");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].queryValue("select"), QStringLiteral("min_version,latest_version,update_url,message"));
    EXPECT_EQ(requests[0].queryValue("platform"), QStringLiteral("eq.linux"));
    EXPECT_FALSE(requests[0].hasQuery("order"));
    EXPECT_FALSE(requests[0].hasQuery("limit"));
}

TEST_F(UpdateCheckTest, FailuresAreSilent)
{
    harness.backend.insertRows("app_config", QJsonArray { QJsonObject { { "platform", "linux" }, { "min_version", "0.1" }, { "latest_version", "2" } } });
    AppUpdateChecker checker(QStringLiteral("1.0.0"));
    runSync(checker.check(harness.sync().client()));
    EXPECT_FALSE(checker.updateRequired());
    harness.backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/app_config");
    runSync(checker.check(harness.sync().client()));
    EXPECT_FALSE(checker.updateRequired());
}

TEST(StartLocalAIWhenSignedIn, StartsOnceSignedInAndGivesUpOtherwise)
{
    CollectorHarness signedIn;
    int starts = 0;
    auto start = [&]() -> QCoro::Task<void> {
        ++starts;
        co_return;
    };
    CorvelFocusApp::startLocalAIWhenSignedIn(signedIn.sync(), start);
    EXPECT_EQ(starts, 1);

    CollectorHarness::Options options;
    options.signedIn = false;
    CollectorHarness signedOut(options);
    CorvelFocusApp::startLocalAIWhenSignedIn(signedOut.sync(), start);
    EXPECT_EQ(starts, 1);
    QObject scope; // the timer must not outlive what it signs in
    QTimer::singleShot(1500, &scope, [&] { spawn(signedOut.sync().signIn(testEmail, testPassword)); });
    EXPECT_TRUE(waitUntil([&] { return starts == 2; }, 30'000));
    // Signing out and in again does not start it twice.
    runSync(signedOut.sync().signOut());
    runSync(signedOut.sync().signIn(testEmail, testPassword));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(starts, 2);
}
