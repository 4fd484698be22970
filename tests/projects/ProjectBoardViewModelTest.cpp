#include "BoardFixtures.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"
#include "ScriptedProjectBoardRepository.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "projects/ProjectBoardViewModel.h"
#include "ui/HeaderDate.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {





class BoardModel : public ::testing::Test {
protected:
    void load(QList<BoardProject> projects)
    {
        repository->board = std::move(projects);
        runSync(model->reload());
    }
    BoardProject current(const QUuid& id) const
    {
        for (const BoardProject& p : *model->state().value()) {
            if (p.id == id)
                return p;
        }
        ADD_FAILURE() << "project not on the board";
        return {};
    }

    ScopedTimeZone tz{"America/Los_Angeles"};
    // Wednesday 12 March 2025, 03:00 UTC: still the 11th in Los Angeles.
    ManualClock clock{QDateTime(QDate(2025, 3, 12), QTime(3, 0), Qt::UTC)};
    std::shared_ptr<ScriptedProjectBoardRepository> repository = std::make_shared<ScriptedProjectBoardRepository>();
    std::unique_ptr<ProjectBoardViewModel> model =
        std::make_unique<ProjectBoardViewModel>(repository, nullptr, clock, kLosAngeles);
    QDateTime todayStart = QDateTime(QDate(2025, 3, 11), QTime(0, 0), kLosAngeles);
};

} // namespace

TEST_F(BoardModel, RestProjects_InNoDerivedValue)
{
    const QUuid goal = QUuid::createUuid();
    model->setGoals({{goal, "목표"}});
    BoardProject rest = boardProject("점심 휴식");
    rest.goalId = goal;
    rest.weekMinutes = {10, 10, 10, 10};
    BoardProject work = boardProject("원고");
    work.goalId = goal;
    work.weekMinutes = {1, 1, 1, 1};
    load({rest, work});
    EXPECT_EQ(model->state().value()->size(), 2);
    EXPECT_EQ(model->visibleProjects(), QList<BoardProject>{work});
    EXPECT_EQ(model->projectCount(goal), 1);
    EXPECT_EQ(model->goalMinutes(goal), 4);
    EXPECT_EQ(model->activeProjectCount(), 1);
}

TEST_F(BoardModel, DanglingGoal_CountsAsUnlinkedAndForItsOwnId_UntrackedAddsNoMinutes)
{
    const QUuid listed = QUuid::createUuid();
    const QUuid gone = QUuid::createUuid();
    BoardProject dangling = boardProject("옛 목표");
    dangling.goalId = gone;
    dangling.weekMinutes = {5, 5, 5, 5};
    BoardProject untracked = boardProject("안 잼");
    untracked.goalId = listed;
    untracked.tracked = false;
    untracked.weekMinutes = {100, 0, 0, 0};
    load({dangling, untracked});
    // No goals yet: everything is unlinked.
    EXPECT_EQ(model->projectCount(std::nullopt), 2);
    model->setGoals({{listed, "있는 목표"}});
    EXPECT_EQ(model->projectCount(std::nullopt), 1);
    EXPECT_EQ(model->projectCount(gone), 1);
    EXPECT_EQ(model->projectCount(listed), 1);
    EXPECT_EQ(model->goalMinutes(listed), 0);
    EXPECT_EQ(model->goalMinutes(std::nullopt), 20);
}

TEST_F(BoardModel, UnlinkedSummary_Table)
{
    const QUuid goal = QUuid::createUuid();
    model->setGoals({{goal, "목표"}});
    // The caption's day is the system's, not the model's clock's (set to another year here).
    auto systemDay = [] { return headerDateFormatter().format(QDateTime::currentDateTimeUtc()); };
    auto expectCaption = [&](const QString& rest) {
        const QString before = systemDay();
        const QString caption = model->unlinkedSummary();
        const QString after = systemDay();
        EXPECT_TRUE(caption == before + rest || caption == after + rest) << caption.toStdString();
    };
    BoardProject held = boardProject("쉼", ProjectStage::Hold);
    BoardProject linked = boardProject("이어짐");
    linked.goalId = goal;
    const BoardProject loose = boardProject("안 이어짐");

    load({held});
    expectCaption("");
    load({held, linked});
    expectCaption(" · 하는 중 1개 · 목표에 안 이어진 것 1개");
    load({linked});
    expectCaption(" · 하는 중 1개");
    load({linked, loose});
    expectCaption(" · 하는 중 2개 · 목표에 안 이어진 것 1개");
}

TEST_F(BoardModel, RevisitDue_OnlyHeldProjectsWhoseDayHasCome)
{
    BoardProject tonight = boardProject("오늘 밤", ProjectStage::Hold);
    tonight.revisitOn = todayStart.addSecs(23 * 3600);
    BoardProject tomorrow = boardProject("내일", ProjectStage::Hold);
    tomorrow.revisitOn = todayStart.addDays(1);
    const BoardProject undated = boardProject("날짜 없음", ProjectStage::Hold);
    BoardProject going = boardProject("하는 중");
    going.revisitOn = todayStart.addDays(-3);
    EXPECT_FALSE(model->isRevisitNotDue(tonight));
    EXPECT_TRUE(model->isRevisitNotDue(tomorrow));
    EXPECT_TRUE(model->isRevisitNotDue(undated));
    EXPECT_TRUE(model->isRevisitNotDue(going));
}

TEST_F(BoardModel, Reload_NextReviewFromCadence_StaysLocal)
{
    repository->settings = ProjectReviewSettings{7, std::nullopt, 1};
    load({});
    EXPECT_TRUE(model->settingsRead());
    // Korean days: 03:00 UTC on the 12th is already noon of the 12th in Korea.
    EXPECT_EQ(model->settings().nextReviewOn, QDateTime(QDate(2025, 3, 19), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(model->settings().skipped, 1);

    repository->settings = ProjectReviewSettings{0, std::nullopt, 0};
    load({});
    EXPECT_EQ(model->settings().nextReviewOn, std::nullopt);
    EXPECT_FALSE(repository->calls.contains("saveReviewSettings"));

    repository->settings = ProjectReviewSettings{14, std::nullopt, 0};
    repository->lastReview = todayStart.addDays(-3).addSecs(5000);
    load({});
    EXPECT_EQ(model->settings().nextReviewOn, QDateTime(QDate(2025, 3, 22), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(model->lastReview(), repository->lastReview);
}

TEST_F(BoardModel, Reload_Failures)
{
    const BoardProject a = boardProject("A");
    load({a});
    model->setSelectedProjectId(a.id);
    model->setExpanded({a.id});
    model->toggleChecked(a.id);
    model->toast()->show("남은 토스트");
    ASSERT_TRUE(model->selectedProject());

    // The last review fails after the settings arrived: they stay, the board fails.
    repository->settings = ProjectReviewSettings{28, std::nullopt, 2};
    repository->failLastReview = true;
    runSync(model->reload());
    EXPECT_TRUE(model->state().isFailed());
    EXPECT_EQ(model->status()->message(), ProjectBoardViewModel::loadFailedMessage);
    // A backend on this computer is not blamed on the internet.
    model->setBackendOnThisComputer(true);
    runSync(model->reload());
    EXPECT_EQ(model->status()->message(), ProjectBoardViewModel::localLoadFailedMessage);
    EXPECT_FALSE(ProjectBoardViewModel::localLoadFailedMessage.contains(u"인터넷"));
    EXPECT_EQ(model->settings().cadenceDays, 28);
    EXPECT_FALSE(model->selectedProject());
    EXPECT_EQ(model->selectedProjectId(), a.id);
    EXPECT_EQ(model->expanded(), QSet<QUuid>{a.id});
    EXPECT_EQ(model->checked(), QSet<QUuid>{a.id});
    EXPECT_EQ(model->toast()->message(), QStringLiteral("남은 토스트"));

    // Settings that could not be read are shown but marked unread, so nothing saves them.
    repository->failLastReview = false;
    repository->settings.reset();
    runSync(model->reload());
    EXPECT_TRUE(model->state().isLoaded());
    EXPECT_FALSE(model->settingsRead());
    EXPECT_EQ(model->settings().cadenceDays, 28);

    repository->failBoard = true;
    repository->settings = ProjectReviewSettings{7, std::nullopt, 0};
    runSync(model->reload());
    EXPECT_TRUE(model->state().isFailed());
    EXPECT_EQ(model->settings().cadenceDays, 28);
}

TEST_F(BoardModel, Actions_Table)
{
    const QUuid goal = QUuid::createUuid();
    model->setGoals({{goal, "서울"}});
    const QString revisitKey = kstDayKeyFormatter().format(todayStart.addDays(14));
    struct Case {
        const char* name;
        BoardProject start;
        std::function<QCoro::Task<void>(ProjectBoardViewModel&, const QUuid&)> act;
        std::optional<QJsonObject> patch; // none: nothing written at all
        QString toast;
    };
    BoardProject dropped = boardProject("Alpha", ProjectStage::Drop);
    dropped.revisitOn = todayStart.addDays(2);
    BoardProject linked = boardProject("2024");
    linked.goalId = goal;
    BoardProject held = boardProject("울", ProjectStage::Hold);
    held.revisitOn = todayStart.addDays(5);
    const QString stamp = "1970-01-01T00:00:00Z";
    const QList<Case> cases{
        {"parked on parked", held,
         [](auto& m, auto id) { return m.moveProject(id, BoardColumn::Kind::parkedColumn(), std::nullopt); },
         std::nullopt, ""},
        {"dropped on normal", dropped,
         [](auto& m, auto id) { return m.moveProject(id, BoardColumn::Kind::of(ProjectPriority::Normal), std::nullopt); },
         QJsonObject{{"priority", "normal"}, {"stage", "go"}, {"stage_changed_at", stamp}, {"revisit_on", QJsonValue::Null}},
         "Alpha를 다시 시작했어요 · 보통"},
        {"go to parked, cadence below one", boardProject("서울"),
         [](auto& m, auto id) { return m.moveProject(id, BoardColumn::Kind::parkedColumn(), std::nullopt); },
         QJsonObject{{"stage", "hold"}, {"stage_changed_at", stamp}, {"revisit_on", revisitKey}},
         "서울을 잠시 멈췄어요. " + kstMonthDayFormatter().format(todayStart.addDays(14)) + "에 다시 물어볼게요"},
        {"go to focus", boardProject(""),
         [](auto& m, auto id) { return m.moveProject(id, BoardColumn::Kind::of(ProjectPriority::Focus), std::nullopt); },
         QJsonObject{{"priority", "focus"}}, "를 '집중'으로 옮겼어요"},
        {"go onto its own column", boardProject("제자리"),
         [](auto& m, auto id) { return m.moveProject(id, BoardColumn::Kind::of(ProjectPriority::Normal), std::nullopt); },
         std::nullopt, ""},
        {"onto its own place", boardProject("제자리"), [](auto& m, auto id) { return m.reorderProject(id, 0); },
         std::nullopt, ""},
        {"priority", held, [](auto& m, auto id) { return m.setPriority(ProjectPriority::Later, id); },
         QJsonObject{{"priority", "later"}, {"sort_order", 0}}, "울을 나중에로 옮겼어요"},
        {"same priority", boardProject("같음"), [](auto& m, auto id) { return m.setPriority(ProjectPriority::Normal, id); },
         std::nullopt, ""},
        {"link", boardProject("일😀"), [goal](auto& m, auto id) { return m.setGoal(goal, id); },
         QJsonObject{{"goal_id", upperId(goal)}}, "일😀를 '서울'로 이었어요"},
        {"unlink", linked, [](auto& m, auto id) { return m.setGoal(std::nullopt, id); },
         QJsonObject{{"goal_id", QJsonValue::Null}}, "2024의 목표 연결을 끊었어요"},
        {"drop keeps the revisit day", held, [](auto& m, auto id) { return m.setStage(ProjectStage::Drop, id); },
         QJsonObject{{"stage", "drop"}, {"stage_changed_at", stamp}}, "울을 그만뒀어요. 기록은 남아 있고 언제든 되돌릴 수 있어요"},
        {"go clears it", held, [](auto& m, auto id) { return m.setStage(ProjectStage::Go, id); },
         QJsonObject{{"stage", "go"}, {"stage_changed_at", stamp}, {"revisit_on", QJsonValue::Null}}, "울을 다시 시작했어요"},
        {"revisit", held,
         [this](auto& m, auto id) { return m.setRevisit(QDateTime(QDate(2025, 3, 20), QTime(0, 0), Qt::UTC), id); },
         QJsonObject{{"revisit_on", "2025-03-20"}}, "3월 20일에 다시 물어볼게요"},
        {"untrack", boardProject("Alpha"), [](auto& m, auto id) { return m.setTracked(false, id); },
         QJsonObject{{"tracked", false}}, "Alpha는 시간을 재지 않아요"},
        {"track again, unchanged", boardProject("책"), [](auto& m, auto id) { return m.setTracked(true, id); },
         QJsonObject{{"tracked", true}}, "책의 시간을 다시 재요"},
    };
    for (const Case& c : cases) {
        for (bool reviewing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reviewing ? ", reviewing" : ""));
            repository->settings = ProjectReviewSettings{0, std::nullopt, 0};
            model = std::make_unique<ProjectBoardViewModel>(repository, nullptr, clock, kLosAngeles);
            model->setGoals({{goal, "서울"}});
            load({c.start});
            if (reviewing)
                model->setReviewStartedAt(clock.now());
            repository->patches.clear();
            repository->calls.clear();
            runSync(c.act(*model, c.start.id));
            if (!c.patch) {
                EXPECT_TRUE(repository->calls.isEmpty());
                EXPECT_FALSE(model->toast()->isShown());
                EXPECT_TRUE(model->checked().isEmpty());
                continue;
            }
            ASSERT_EQ(repository->patches.size(), 1);
            EXPECT_EQ(repository->patches[0], *c.patch);
            EXPECT_FALSE(repository->calls.contains("reorder"));
            EXPECT_EQ(model->toast()->message(), c.toast);
            EXPECT_TRUE(model->hasUndo());
            EXPECT_EQ(model->checked().contains(c.start.id), reviewing);
        }
    }
}

TEST_F(BoardModel, ParkingByDrop_ExpandsTheCardAndPutsItOnHold)
{
    repository->settings = ProjectReviewSettings{7, std::nullopt, 0};
    const BoardProject a = boardProject("A");
    load({a});
    runSync(model->moveProject(a.id, BoardColumn::Kind::parkedColumn(), std::nullopt));
    EXPECT_EQ(current(a.id).stage, ProjectStage::Hold);
    EXPECT_EQ(current(a.id).revisitOn, todayStart.addDays(7).toUTC());
    EXPECT_TRUE(model->expanded().contains(a.id));
}

TEST_F(BoardModel, Reorder_ColumnOfFour_OneOrderWriteNoPatch)
{
    const BoardProject a = boardProject("A", ProjectStage::Go, ProjectPriority::Focus, 1);
    const BoardProject b = boardProject("B", ProjectStage::Go, ProjectPriority::Focus, 2);
    const BoardProject c = boardProject("C", ProjectStage::Go, ProjectPriority::Focus, 3);
    const BoardProject d = boardProject("D", ProjectStage::Go, ProjectPriority::Focus, 4);
    const BoardProject other = boardProject("다른 칸", ProjectStage::Go, ProjectPriority::Normal, 1);
    load({c, a, other, d, b});
    runSync(model->reorderProject(d.id, 0));
    EXPECT_TRUE(repository->patches.isEmpty());
    EXPECT_EQ(repository->reorders, (QList<QList<QUuid>>{{d.id, a.id, b.id, c.id}}));
    EXPECT_EQ(current(d.id).sortOrder, 1);
    EXPECT_EQ(current(c.id).sortOrder, 4);
    EXPECT_EQ(current(other.id).sortOrder, 1);
    EXPECT_EQ(model->toast()->message(), QStringLiteral("D의 순서를 바꿨어요"));
}

TEST_F(BoardModel, FailedOrderWrite_PutsTheProjectAndItsColumnBack_NoUndo)
{
    const BoardProject moved = boardProject("옮김", ProjectStage::Go, ProjectPriority::Normal, 5);
    const BoardProject b = boardProject("B", ProjectStage::Go, ProjectPriority::Focus, 1);
    const BoardProject c = boardProject("C", ProjectStage::Go, ProjectPriority::Focus, 2);
    load({moved, b, c});
    repository->failReorders = 1;
    runSync(model->moveProject(moved.id, BoardColumn::Kind::of(ProjectPriority::Focus), 0));
    EXPECT_EQ(repository->patches, (QList<QJsonObject>{QJsonObject{{"priority", "focus"}}}));
    EXPECT_EQ(repository->reorders, (QList<QList<QUuid>>{{moved.id, b.id, c.id}}));
    EXPECT_EQ(*model->state().value(), (QList<BoardProject>{moved, b, c}));
    EXPECT_EQ(model->toast()->message(), ProjectBoardViewModel::writeFailedMessage);
    EXPECT_FALSE(model->hasUndo());
}

TEST_F(BoardModel, TwoEditsInFlight_TheFirstFails_TheSecondStays)
{
    const QUuid goal = QUuid::createUuid();
    model->setGoals({{goal, "목표"}});
    const BoardProject a = boardProject("A");
    const BoardProject b = boardProject("B");
    load({a, b});
    repository->holdWrites = true;
    spawn(model->setTracked(false, a.id));
    spawn(model->setGoal(goal, b.id));
    ASSERT_EQ(repository->held.size(), 2);
    EXPECT_FALSE(current(a.id).tracked);
    EXPECT_EQ(current(b.id).goalId, goal);

    repository->held[0]->finish(false);
    settleEvents();
    EXPECT_TRUE(current(a.id).tracked);
    EXPECT_EQ(current(b.id).goalId, goal);
    EXPECT_EQ(model->toast()->message(), ProjectBoardViewModel::writeFailedMessage);
    repository->held[1]->finish(true);
    settleEvents();
    EXPECT_EQ(current(b.id).goalId, goal);
    EXPECT_EQ(model->toast()->message(), QStringLiteral("B를 '목표'로 이었어요"));
    EXPECT_TRUE(model->hasUndo());
}

TEST_F(BoardModel, Undo_WritesTheOldProjectThenItsOldColumn_Silently)
{
    const QUuid goal = QUuid::createUuid();
    BoardProject a = boardProject("A", ProjectStage::Go, ProjectPriority::Normal, 2);
    a.goalId = goal;
    a.revisitOn = QDateTime(QDate(2025, 4, 1), QTime(0, 0), Qt::UTC);
    const BoardProject b = boardProject("B", ProjectStage::Go, ProjectPriority::Normal, 1);
    const BoardProject f = boardProject("F", ProjectStage::Go, ProjectPriority::Focus, 1);
    load({a, b, f});
    runSync(model->moveProject(a.id, BoardColumn::Kind::of(ProjectPriority::Focus), 0));
    EXPECT_EQ(current(a.id).priority, ProjectPriority::Focus);
    ASSERT_TRUE(model->hasUndo());
    repository->patches.clear();
    repository->reorders.clear();
    repository->holdWrites = true;

    model->runUndo();
    EXPECT_FALSE(model->toast()->isShown());
    EXPECT_FALSE(model->hasUndo());
    EXPECT_EQ(*model->state().value(), (QList<BoardProject>{a, b, f}));
    ASSERT_EQ(repository->held.size(), 1);
    EXPECT_EQ(repository->patches,
              (QList<QJsonObject>{QJsonObject{{"goal_id", upperId(goal)}, {"stage", "go"}, {"stage_changed_at", "1970-01-01T00:00:00Z"},
                                              {"priority", "normal"}, {"sort_order", 2}, {"revisit_on", "2025-04-01"},
                                              {"tracked", true}}}));
    repository->held[0]->finish(true);
    settleEvents();
    ASSERT_EQ(repository->held.size(), 2);
    EXPECT_EQ(repository->reorders, (QList<QList<QUuid>>{{b.id, a.id}}));
    repository->held[1]->finish(true);
    settleEvents();
    EXPECT_FALSE(model->toast()->isShown());
    model->runUndo(); // nothing left to undo
    EXPECT_EQ(repository->held.size(), 2);
}

TEST_F(BoardModel, FailedUndo_SaysSo)
{
    const BoardProject a = boardProject("A");
    load({a});
    runSync(model->setTracked(false, a.id));
    repository->failUpdates = 1;
    model->runUndo();
    settleEvents();
    EXPECT_EQ(model->toast()->message(), ProjectBoardViewModel::undoFailedMessage);
    EXPECT_TRUE(current(a.id).tracked);
}

TEST_F(BoardModel, ModelGoneWhileWriting_NothingHappens)
{
    const BoardProject a = boardProject("A");
    load({a});
    repository->holdWrites = true;
    spawn(model->setTracked(false, a.id));
    spawn(model->reload());
    ASSERT_EQ(repository->held.size(), 1);
    model.reset();
    repository->held[0]->finish(false);
    settleEvents();
    EXPECT_EQ(repository->patches.size(), 1);
}

TEST_F(BoardModel, MissingProjectOrUnloadedBoard_NoChange)
{
    runSync(model->setTracked(false, QUuid::createUuid()));
    EXPECT_TRUE(repository->calls.isEmpty());
    load({boardProject("A")});
    repository->calls.clear();
    runSync(model->reorderProject(QUuid::createUuid(), 0));
    EXPECT_TRUE(repository->calls.isEmpty());
    EXPECT_FALSE(model->toast()->isShown());
}
