#include "CollectorHarness.h"
#include "FakeFocusSource.h"
#include "FakeHanilRepository.h"
#include "RunSync.h"

#include "backend/FocusSessionState.h"
#include "collect/CollectorService.h"
#include "core/NotificationCenter.h"
#include "menubar/MenuBarCurrentWork.h"
#include "menubar/MenuBarFocusViewModel.h"
#include "menubar/MenuBarPlanViewModel.h"
#include "menubar/MenuBarViewModel.h"
#include "todos/FocusTodosRepository.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

struct Session final : FocusSessionState {
    bool signedIn = true;
    bool isSignedIn() const override { return signedIn; }
};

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
