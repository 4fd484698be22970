#include "CollectorHarness.h"
#include "FakeFocusSession.h"
#include "FakeFocusSource.h"
#include "FakeHanilRepository.h"
#include "RunSync.h"

#include "ai/LocalAIRunner.h"
#include "backend/FocusSessionState.h"
#include "collect/CollectorService.h"
#include "core/NotificationCenter.h"
#include "menubar/MenuBarCurrentWork.h"
#include "menubar/MenuBarFocusViewModel.h"
#include "menubar/MenuBarPlanViewModel.h"
#include "menubar/MenuBarTodayProjects.h"
#include "menubar/MenuBarViewModel.h"
#include "todos/FocusTodosRepository.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

using Session = FakeFocusSession;

// Logs its fetch into the shared call list so the refresh order shows.
struct LoggingPlanSource final : MenuBarPlanSummarySource {
    QStringList* log = nullptr;
    QCoro::Task<QList<Todo>> fetchOpenTodos() override
    {
        *log << "plan";
        co_return QList<Todo>{};
    }
};

struct NoTodos final : FocusTodosRepository {
    QCoro::Task<void> addTodo(QString) override { co_return; }
};

class PanelModel : public ::testing::Test {
protected:
    PanelModel()
    {
        auto plan = std::make_unique<LoggingPlanSource>();
        plan->log = &log;
        planModel = std::make_unique<MenuBarPlanViewModel>(std::move(plan), session);
        auto focus = std::make_unique<FakeFocusSource>();
        focusSource = focus.get();
        focusModel = std::make_unique<MenuBarFocusViewModel>(std::move(focus), session, harness.clock);
        MenuBarViewModel::Actions actions;
        actions.openPlan = [this] { log << "openPlan"; };
        actions.toggleWidgetMode = [this] { log << "widgetMode"; };
        actions.showDashboard = [this] { log << "dashboard"; };
        actions.openSettings = [this] { log << "openSettings"; };
        model = std::make_unique<MenuBarViewModel>(harness.collector(), *planModel, *focusModel, session, &hanils,
                                                   std::make_unique<NoTodos>(), harness.clock, actions);
    }

    CollectorHarness harness;
    Session session;
    QStringList log;
    FakeHanilRepository hanils;
    FakeFocusSource* focusSource = nullptr;
    std::unique_ptr<MenuBarPlanViewModel> planModel;
    std::unique_ptr<MenuBarFocusViewModel> focusModel;
    std::unique_ptr<MenuBarViewModel> model;
};

} // namespace

TEST(MenuBarPanelTexts, PermissionWarning)
{
    EXPECT_EQ(menuBarPermissionWarning(false, true), "화면 기록 권한이 꺼졌어요");
    EXPECT_EQ(menuBarPermissionWarning(false, false), "권한 2개가 꺼졌어요");
    EXPECT_EQ(menuBarPermissionWarning(true, false), "손쉬운 사용 권한이 꺼졌어요");
    EXPECT_EQ(menuBarPermissionWarning(true, true), "");
}

TEST_F(PanelModel, RefreshPanel_PlanThenFocusThenEpisodes)
{
    focusSource->failWith = [this](const QString& call) {
        if (call == "fetch") log << "focus";
    };
    runSync(model->refreshPanel());
    log << hanils.calls;
    EXPECT_EQ(log, (QStringList{"plan", "focus", "fetchHanils active"}));

    // Inside every guard: nothing is fetched again.
    log.clear();
    hanils.calls.clear();
    runSync(model->refreshPanel());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(hanils.calls.isEmpty());
}

TEST_F(PanelModel, Header_Paused_ResumeClearsThePause)
{
    harness.collector().setPaused(true);
    EXPECT_EQ(model->headerTitle(), "잠시 쉬는 중이에요");
    EXPECT_FALSE(model->showsCurrentWork());
    model->resumeCollection();
    EXPECT_FALSE(harness.collector().isPaused());
    EXPECT_FALSE(harness.collector().pausedUntil());
}

TEST_F(PanelModel, SignedOut_ResetsPlanAndFocusEvenWhileHidden)
{
    focusSource->rows = {Todo{}};
    focusSource->rows[0].id = QUuid::createUuid();
    focusSource->rows[0].isActive = true;
    runSync(model->refreshPanel());
    ASSERT_TRUE(focusModel->isLoaded());
    ASSERT_TRUE(planModel->hasSummary());
    NotificationCenter::instance().post(Notifications::signedOut);
    EXPECT_FALSE(focusModel->isLoaded());
    EXPECT_FALSE(planModel->hasSummary());
}

TEST_F(PanelModel, Actions_CallbackThenCloseThenDashboard_WidgetModeOpensNoDashboard)
{
    model->openPlan();
    EXPECT_EQ(log, (QStringList{"openPlan", "dashboard"}));
    log.clear();
    model->toggleWidgetMode();
    EXPECT_EQ(log, QStringList{"widgetMode"});
}

TEST_F(PanelModel, AINotice_FollowsTheState)
{
    const struct {
        AIState state;
        QString notice, message, button;
    } cases[] = {
        {AIState::Unknown, "", "", ""},
        {AIState::Ok, "", "", ""},
        {AIState::NoConnection, "noConnection", "AI를 연결하면 한 시간마다 기록이 정리돼요", "연결 설정"},
        {AIState::Offline, "offline", "이 컴퓨터에서 AI가 꺼져 있어 기록 정리가 멈췄어요", "AI 다시 켜기"},
        {AIState::Reconnect, "reconnect", "AI 계정 연결이 끊겨 기록 정리가 멈췄어요", "연결 설정"},
    };
    for (const auto& c : cases) {
        model->setAIState(c.state);
        EXPECT_EQ(model->aiNotice(), c.notice) << int(c.state);
        EXPECT_EQ(model->aiNoticeMessage(), c.message) << int(c.state);
        EXPECT_EQ(model->aiNoticeButton(), c.button) << int(c.state);
    }
    // "연결 설정": the settings page, then the dashboard.
    model->setAIState(AIState::Reconnect);
    model->aiNoticeAction();
    EXPECT_EQ(log, (QStringList{"openSettings", "dashboard"}));
}

TEST_F(PanelModel, RestartLocalAI_AStoppedRunnersTextShowsForFourSeconds)
{
    LocalAIRunnerEnvironment environment;
    environment.detectNode = []() -> QCoro::Task<NodeRuntime::Status> {
        co_return NodeRuntime::Status::tooOld(QStringLiteral("/usr/bin/node"), QStringLiteral("v20.11.1"));
    };
    environment.runnerScript = [] { return std::optional<QString>(); };
    LocalAIRunner runner(harness.sync(), harness.defaults, std::move(environment));

    // No runner: nothing happens.
    runSync(model->restartLocalAI());
    EXPECT_FALSE(model->aiStartError());

    model->setAIServices(nullptr, &runner);
    runSync(model->restartLocalAI());
    ASSERT_TRUE(model->aiStartError());
    EXPECT_EQ(*model->aiStartError(), runner.messageText());
    EXPECT_FALSE(runner.running());
    model->clearAIStartError();
    EXPECT_FALSE(model->aiStartError());
}

TEST_F(PanelModel, TodayProjects_FollowTheSummaryRowByRow)
{
    MenuBarTodayProjects rows;
    rows.setProjects({{"원고", 95, "#4F7CFF"}, {"미분류", 20, "nope"}});
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.data(rows.index(0), MenuBarTodayProjects::DurationRole).toString(), "1시간 35분");
    EXPECT_EQ(rows.data(rows.index(1), MenuBarTodayProjects::ColorRole).value<QColor>(), QColor("#9AA0A6"));

    int inserted = 0, removed = 0, resets = 0;
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&rows, &QAbstractItemModel::rowsRemoved, [&] { ++removed; });
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    rows.setProjects({{"원고", 100, "#4F7CFF"}, {"운동", 30, "#00C2A8"}});
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(rows.data(rows.index(0), MenuBarTodayProjects::DurationRole).toString(), "1시간 40분");
    EXPECT_EQ(model->projects()->count(), int(harness.collector().todaySummary().topProjects.size()));
}
