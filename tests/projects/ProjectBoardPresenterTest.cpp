#include "BoardFixtures.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "projects/GoalColor.h"
#include "projects/PreviewProjectBoardRepository.h"
#include "projects/ProjectBoardPresenter.h"
#include "projects/ProjectBoardViewModel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {




QList<BoardWork> works(int count, const QDateTime& day)
{
    QList<BoardWork> out;
    for (int i = 0; i < count; ++i)
        out << BoardWork{QUuid::createUuid(), QStringLiteral("일 %1").arg(i), day, i == 0 ? 0 : 30};
    return out;
}


class BoardPresenter : public ::testing::Test {
protected:
    void make(QList<BoardProject> projects, bool loaded = true)
    {
        QHash<QUuid, BoardProject> store;
        for (const BoardProject& p : projects)
            store.insert(p.id, p);
        repository = std::make_shared<PreviewProjectBoardRepository>(store, ProjectReviewSettings::defaults(), clock);
        model = std::make_unique<ProjectBoardViewModel>(repository, nullptr, clock, kLosAngeles);
        model->setGoals(goals);
        presenter = std::make_unique<ProjectBoardPresenter>(*model);
        if (loaded)
            runSync(model->reload());
    }
    const ProjectCardValues& card(const QUuid& id) const
    {
        for (qsizetype c = 0; c < 4; ++c) {
            for (const ProjectCardValues& value : presenter->column(c)->cards()) {
                if (value.id == upperId(id))
                    return value;
            }
        }
        static ProjectCardValues none;
        ADD_FAILURE() << "no card";
        return none;
    }

    ScopedTimeZone tz{"America/Los_Angeles"};
    ManualClock clock{QDateTime(QDate(2025, 3, 12), QTime(20, 0), Qt::UTC)};
    QDateTime todayNoon = QDateTime(QDate(2025, 3, 12), QTime(12, 0), kLosAngeles);
    QList<ProjectBoardViewModel::Goal> goals;
    std::shared_ptr<PreviewProjectBoardRepository> repository;
    std::unique_ptr<ProjectBoardViewModel> model;
    std::unique_ptr<ProjectBoardPresenter> presenter;
};

} // namespace

TEST_F(BoardPresenter, NotLoaded_FourEmptyColumnsWithHeaders)
{
    make({boardProject("A")}, false);
    ASSERT_EQ(presenter->rowCount(), 4);
    const QStringList titles{"집중", "보통", "나중에", "멈췄거나 그만둔 것"};
    for (int i = 0; i < 4; ++i) {
        const BoardColumnModel* column = presenter->column(i);
        EXPECT_EQ(column->title(), titles[i]);
        EXPECT_EQ(column->rowCount(), 0);
        EXPECT_EQ(column->isFocus(), i == 0);
        EXPECT_EQ(column->isParked(), i == 3);
        EXPECT_EQ(column->emptyHint(), i == 3 ? "멈출 프로젝트를 여기로" : "여기로 끌어다 놓으세요");
        EXPECT_EQ(column->countText(), i == 3 ? "0개" : "프로젝트 0개");
        EXPECT_EQ(column->totalText(), QString());
    }
    EXPECT_EQ(presenter->column(2)->accessibleName(), QStringLiteral("나중에 프로젝트 0개"));
}

TEST_F(BoardPresenter, Headers_TotalsOnlyInPriorityColumnsAndFromAMinute)
{
    BoardProject focus = boardProject("F", ProjectStage::Go, ProjectPriority::Focus);
    focus.weekMinutes = {30, 30, 30, 0};
    BoardProject untracked = boardProject("U", ProjectStage::Go, ProjectPriority::Later);
    untracked.tracked = false;
    untracked.weekMinutes = {100, 0, 0, 0};
    BoardProject parked = boardProject("P", ProjectStage::Hold);
    parked.weekMinutes = {100, 0, 0, 0};
    make({focus, untracked, parked});
    EXPECT_EQ(presenter->column(0)->totalText(), QStringLiteral("1시간 30분"));
    EXPECT_EQ(presenter->column(2)->totalText(), QString());
    EXPECT_EQ(presenter->column(3)->totalText(), QString());
    EXPECT_EQ(presenter->column(3)->countText(), QStringLiteral("1개"));
    EXPECT_EQ(presenter->column(0)->countText(), QStringLiteral("프로젝트 1개"));
}

TEST_F(BoardPresenter, Cards_Table)
{
    const QUuid listed = QUuid::createUuid();
    goals = {{listed, "책 쓰기"}};
    BoardProject five = boardProject("다섯");
    five.recentWork = works(5, todayNoon);
    BoardProject three = boardProject("셋");
    three.recentWork = works(3, todayNoon.addDays(-1));
    three.goalId = listed;
    BoardProject four = boardProject("넷");
    four.recentWork = works(4, todayNoon);
    four.recentWork[1].day.reset();
    BoardProject staleHold = boardProject("멈춤", ProjectStage::Hold);
    staleHold.revisitOn = todayNoon.addDays(-3);
    staleHold.lastActiveOn = todayNoon.addDays(-40);
    BoardProject undated = boardProject("날짜 없음", ProjectStage::Hold);
    BoardProject dropped = boardProject("그만", ProjectStage::Drop);
    dropped.revisitOn = todayNoon.addDays(-3);
    BoardProject stale = boardProject("오래됨");
    stale.lastActiveOn = todayNoon.addDays(-28);
    BoardProject fresh = boardProject("요즘");
    fresh.lastActiveOn = todayNoon.addDays(-27);
    fresh.colorHex = QStringLiteral(" #4F7CFF ");
    BoardProject badColor = boardProject("색");
    badColor.colorHex = QStringLiteral("#4F7CF");
    badColor.tracked = false;
    BoardProject dangling = boardProject("옛 목표");
    dangling.goalId = QUuid::createUuid();
    make({five, three, four, staleHold, undated, dropped, stale, fresh, badColor, dangling});

    EXPECT_EQ(card(five.id).workNames.size(), 3);
    EXPECT_EQ(card(five.id).moreText, QStringLiteral("그 밖에 2개"));
    EXPECT_EQ(card(five.id).workDays.first(), QStringLiteral("오늘"));
    EXPECT_EQ(card(five.id).workDurations, (QStringList{"", "30분", "30분"}));
    EXPECT_EQ(card(three.id).workNames.size(), 3);
    EXPECT_EQ(card(three.id).moreText, QString());
    EXPECT_EQ(card(three.id).workDays.first(), QStringLiteral("어제"));
    EXPECT_EQ(card(three.id).goalTitle, QStringLiteral("책 쓰기"));
    EXPECT_FALSE(card(three.id).showsGoalMenu);
    EXPECT_EQ(card(four.id).moreText, QStringLiteral("그 밖에 1개"));
    EXPECT_EQ(card(four.id).workDays[1], QStringLiteral("언젠가"));

    EXPECT_TRUE(card(staleHold.id).revisitDue);
    EXPECT_DOUBLE_EQ(card(staleHold.id).opacity, 0.55);
    EXPECT_EQ(card(staleHold.id).parkedLine,
              QStringLiteral("잠시 멈춤 · ") + kstMonthDayFormatter().format(staleHold.revisitOn.value()) + "에 다시");
    EXPECT_EQ(card(staleHold.id).accessibleText.endsWith(QStringLiteral("다시 볼 날이에요")), true);
    EXPECT_FALSE(card(undated.id).revisitDue);
    EXPECT_EQ(card(undated.id).parkedLine, QStringLiteral("잠시 멈춤"));
    EXPECT_FALSE(card(dropped.id).revisitDue);
    EXPECT_EQ(card(dropped.id).parkedLine, QStringLiteral("그만둠"));
    EXPECT_DOUBLE_EQ(card(stale.id).opacity, 0.5);
    EXPECT_DOUBLE_EQ(card(fresh.id).opacity, 1.0);
    EXPECT_EQ(card(fresh.id).color, QColor("#4F7CFF"));
    EXPECT_EQ(card(badColor.id).color, QColor("#9AA0A6"));
    EXPECT_TRUE(card(badColor.id).showsUntrackedNote);
    EXPECT_FALSE(card(fresh.id).showsUntrackedNote);
    EXPECT_TRUE(card(dangling.id).showsGoalMenu);
    EXPECT_EQ(card(dangling.id).goalTitle, QString());

    presenter->toggleExpanded(upperId(five.id));
    EXPECT_EQ(card(five.id).workNames.size(), 5);
    EXPECT_EQ(card(five.id).moreText, QStringLiteral("접기"));
    EXPECT_TRUE(card(five.id).expanded);
}

TEST_F(BoardPresenter, NoGoals_NoGoalLineAndNoRailRows)
{
    make({boardProject("A")});
    EXPECT_FALSE(card(model->visibleProjects().first().id).showsGoalMenu);
    EXPECT_EQ(presenter->rail()->rowCount(), 0);
    EXPECT_FALSE(presenter->hasGoals());
}

TEST_F(BoardPresenter, Rail_CountsMinutesAndColours)
{
    for (int i = 0; i < 6; ++i)
        goals << ProjectBoardViewModel::Goal{QUuid::createUuid(), QStringLiteral("목표 %1").arg(i)};
    BoardProject rest = boardProject("휴식");
    rest.goalId = goals[0].id;
    BoardProject parked = boardProject("멈춤", ProjectStage::Drop);
    parked.goalId = goals[0].id;
    parked.weekMinutes = {60, 0, 0, 5};
    BoardProject untracked = boardProject("안 잼");
    untracked.goalId = goals[1].id;
    untracked.tracked = false;
    untracked.weekMinutes = {60, 0, 0, 0};
    make({rest, parked, untracked, boardProject("없음")});

    const QList<GoalRailModel::Row>& rows = presenter->rail()->rows();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0].countText, QStringLiteral("프로젝트 1개"));
    EXPECT_EQ(rows[0].durationText, QStringLiteral("1시간 5분"));
    EXPECT_EQ(rows[1].countText, QStringLiteral("프로젝트 1개"));
    EXPECT_EQ(rows[1].durationText, QString());
    EXPECT_EQ(rows[2].countText, QStringLiteral("프로젝트 0개"));
    EXPECT_EQ(rows[5].color, rows[0].color);
    EXPECT_EQ(rows[0].color, QColor("#3F74E0"));
    EXPECT_EQ(rows[6].title, QStringLiteral("이어진 목표 없음"));
    EXPECT_EQ(rows[6].goalId, QString());
    EXPECT_EQ(rows[6].color, QColor("#9A9AA0"));
    EXPECT_EQ(rows[6].countText, QStringLiteral("프로젝트 1개"));
    EXPECT_EQ(goalColor(6), goalColor(1));
}

TEST_F(BoardPresenter, Drops_AcceptAtOnceAndTheModelActsLater)
{
    const BoardProject a = boardProject("A", ProjectStage::Go, ProjectPriority::Focus, 1);
    const BoardProject b = boardProject("B", ProjectStage::Go, ProjectPriority::Focus, 2);
    const BoardProject c = boardProject("C", ProjectStage::Go, ProjectPriority::Normal, 1);
    make({a, b, c});
    EXPECT_FALSE(presenter->dropOnColumn("priority:focus", {"x"}, 0, true));
    EXPECT_FALSE(presenter->dropOnColumn("nowhere", {upperId(a.id)}, 0, true));

    // Own card: a reorder; B goes before A.
    EXPECT_TRUE(presenter->dropOnColumn("priority:focus", {upperId(b.id)}, 0, false));
    settleEvents();
    EXPECT_EQ(repository->store().value(b.id).sortOrder, 1);
    EXPECT_EQ(repository->store().value(a.id).sortOrder, 2);

    // Another column's second card: C lands in focus at position 1, the first id only.
    EXPECT_TRUE(presenter->dropOnColumn("priority:focus", {"x", upperId(c.id), upperId(a.id)}, 1, false));
    settleEvents();
    EXPECT_EQ(repository->store().value(c.id).priority, ProjectPriority::Focus);
    QList<qint64> orders;
    for (const BoardProject& p : repository->store())
        orders << p.sortOrder;
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, (QList<qint64>{1, 2, 3}));

    // Own background: accepted, but the card keeps its column and place, so nothing is written
    // or announced (the last toast is still the one of C's move).
    const BoardProject before = repository->store().value(a.id);
    EXPECT_TRUE(presenter->dropOnColumn("priority:focus", {upperId(a.id)}, 0, true));
    settleEvents();
    EXPECT_EQ(repository->store().value(a.id), before);
    EXPECT_EQ(model->toast()->message(), QStringLiteral("C를 '집중'으로 옮겼어요"));

    EXPECT_FALSE(presenter->dropOnGoal(QString(), {"x"}));
}

TEST_F(BoardPresenter, SelectionAndExpansionSurviveAMove_RowsChangeInPlace)
{
    const BoardProject a = boardProject("A", ProjectStage::Go, ProjectPriority::Normal, 1);
    const BoardProject b = boardProject("B", ProjectStage::Go, ProjectPriority::Normal, 2);
    make({a, b});
    presenter->select(upperId(a.id));
    presenter->toggleExpanded(upperId(a.id));
    BoardColumnModel* normal = presenter->column(1);
    int resets = 0;
    int moves = 0;
    QObject context;
    QObject::connect(normal, &QAbstractItemModel::modelReset, &context, [&] { ++resets; });
    QObject::connect(normal, &QAbstractItemModel::rowsMoved, &context, [&] { ++moves; });

    runSync(model->reorderProject(b.id, 0));
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(normal->cards().first().id, upperId(b.id));

    runSync(model->moveProject(a.id, BoardColumn::Kind::parkedColumn(), std::nullopt));
    EXPECT_TRUE(card(a.id).selected);
    EXPECT_TRUE(card(a.id).expanded);
    EXPECT_TRUE(card(a.id).parked);
    EXPECT_EQ(presenter->column(3)->rowCount(), 1);
    EXPECT_EQ(resets, 0);
}

TEST_F(BoardPresenter, RevisitPicker_ShowsAndPicksTheStoredKoreanDay)
{
    BoardProject held = boardProject("멈춤", ProjectStage::Hold);
    held.revisitOn = QDateTime(QDate(2025, 3, 20), QTime(0, 0), Qt::UTC); // as read from "2025-03-20"
    BoardProject undated = boardProject("날짜 없음", ProjectStage::Hold);
    make({held, undated});
    // In Los Angeles that instant is still the 19th; the card shows the stored day.
    EXPECT_EQ(card(held.id).revisitDayText, QStringLiteral("3월 20일"));
    EXPECT_EQ(card(undated.id).revisitDayText, kstMonthDayFormatter().format(clock.now()));

    presenter->pickRevisitDay(upperId(held.id), 2025, 3, 21);
    settleEvents();
    const QDateTime stored = repository->store().value(held.id).revisitOn.value();
    EXPECT_EQ(kstDayKeyFormatter().format(stored), QStringLiteral("2025-03-21"));
    EXPECT_EQ(card(held.id).revisitDayText, QStringLiteral("3월 21일"));
    EXPECT_EQ(model->toast()->message(), QStringLiteral("3월 21일에 다시 물어볼게요"));
}
