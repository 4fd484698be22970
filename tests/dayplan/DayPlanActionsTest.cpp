#include "DayPlanPageRig.h"

#include <gtest/gtest.h>

namespace corvel::test {
namespace {

class Actions : public DayPlanPageTest {
protected:
    // A page at the time given with one open to-do, everything loaded.
    DayPlanPageModel& pageWithTodo(const QTime& korean, QUuid& todo, QJsonObject extra = {})
    {
        setKorean(2026, 3, 15, korean.hour(), korean.minute(), korean.second());
        todo = seed(QStringLiteral("보고서 쓰기"), extra);
        DayPlanPageModel& p = makePage();
        loadAll(p);
        backend.clearRequests();
        return p;
    }

    static QString prefixOf(const QString& toast, const QString& prefix)
    {
        return toast.startsWith(prefix) && toast.size() > prefix.size() ? prefix : toast;
    }
};

TEST_F(Actions, NextFreeSlotTakesTheFirstHalfHourAfterNowThatFits)
{
    struct Case {
        QTime now;
        QList<QPair<QString, QString>> events;
        int start; // -1: nothing placed
    };
    const QList<Case> cases {
        { QTime(10, 10), { { "12:00", "20:00" } }, 630 },
        { QTime(10, 10), { { "10:50", "14:00" }, { "15:00", "20:00" } }, 840 },
        { QTime(10, 0, 20), { { "12:00", "14:00" }, { "15:00", "20:00" } }, 840 },
        { QTime(10, 0, 20), { { "12:00", "20:00" } }, 630 },
        { QTime(10, 10), { { "08:00", "10:40" }, { "11:20", "20:00" } }, 630 }, // 10:40–11:20 holds no half hour from 11:00
        { QTime(19, 50), { { "08:00", "20:00" } }, 1200 },
        { QTime(23, 29), {}, 1410 },
        { QTime(23, 30), {}, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        backend.clearRows(QStringLiteral("daily_time_blocks"));
        backend.clearRows(QStringLiteral("todos"));
        setEvents(c.events);
        QUuid todo;
        DayPlanPageModel& p = pageWithTodo(c.now, todo);
        p.placeInNextFreeSlot(canonicalUuidText(todo));
        settle(p);
        if (c.start < 0) {
            EXPECT_TRUE(blockWrites().isEmpty());
            EXPECT_EQ(p.toast()->message(), QStringLiteral("오늘은 남은 시간이 없어요"));
            continue;
        }
        ASSERT_EQ(blockWrites().size(), 1);
        const QJsonObject body = bodyBesideNewId(blockWrites()[0]);
        EXPECT_EQ(body.value("start_minute").toInt(), c.start);
        EXPECT_EQ(body.value("end_minute").toInt(), c.start + 30);
        EXPECT_EQ(blockTimes(p), QStringList { QStringLiteral("%1-%2").arg(c.start).arg(c.start + 30) });
        EXPECT_EQ(p.toast()->message(), DayPlanPageModel::clockText(c.start) + QStringLiteral("에 놓았어요 · 마감도 맞췄어요"));
    }
}

TEST_F(Actions, PlacingShowsAtOnceTakesTheStoredIdAndMovesTheDeadline)
{
    setEvents({ { "12:00", "20:00" } });
    QUuid todo;
    DayPlanPageModel& p = pageWithTodo(QTime(10, 10), todo);
    backend.holdAnswers(QStringLiteral("/rest/v1/daily_time_blocks"));
    p.placeInNextFreeSlot(canonicalUuidText(todo));
    ASSERT_EQ(p.blocks().size(), 1); // before the answer
    const QUuid local = p.blocks()[0].id;
    EXPECT_EQ(p.plannedBlocks()->rowCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return backend.heldCount() == 1; }));
    const QJsonObject body = bodyBesideNewId(blockWrites()[0]);
    EXPECT_EQ(body, (QJsonObject { { "user_id", userId.toString(QUuid::WithoutBraces).toUpper() },
                                   { "plan_date", "2026-03-15" },
                                   { "start_minute", 630 },
                                   { "end_minute", 660 },
                                   { "todo_id", canonicalUuidText(todo) },
                                   { "title", "보고서 쓰기" } }));
    backend.releaseHeld();
    settle(p);
    ASSERT_EQ(p.blocks().size(), 1);
    EXPECT_NE(p.blocks()[0].id, local);
    EXPECT_EQ(p.blocks()[0].id, QUuid::fromString(storedBlocks()[0].toObject().value("id").toString()));
    EXPECT_EQ(storedDue(todo), QStringLiteral("2026-03-15T01:30:00+00:00"));
    EXPECT_EQ(p.toast()->message(), QStringLiteral("10:30에 놓았어요 · 마감도 맞췄어요"));
}

TEST_F(Actions, PlacedTodosAreNotPlacedTwiceAndUnknownDropsDoNothing)
{
    QUuid todo;
    DayPlanPageModel& p = pageWithTodo(QTime(10, 0), todo);
    p.dropTodo(canonicalUuidText(todo), 1420);
    settle(p);
    EXPECT_EQ(blockTimes(p), QStringList { "1410-1440" });
    backend.clearRequests();

    p.placeInNextFreeSlot(canonicalUuidText(todo));
    EXPECT_EQ(p.toast()->message(), QStringLiteral("이미 오늘 계획에 있어요"));
    p.dropTodo(canonicalUuidText(todo), 600);
    EXPECT_EQ(p.toast()->message(), QStringLiteral("이미 놓은 할일이에요 · 블록을 끌어서 옮겨 주세요"));
    p.toast()->dismiss();
    p.dropTodo(canonicalUuidText(QUuid::createUuid()), 600);
    p.dropTodo(QStringLiteral("not a uuid"), 600);
    settle(p);
    EXPECT_TRUE(blockWrites().isEmpty());
    EXPECT_FALSE(p.toast()->isShown());

    const QUuid early = seed(QStringLiteral("새벽 일"));
    runSync(plan->refresh(PlanRefreshTrigger::Requested));
    p.dropTodo(canonicalUuidText(early), -15);
    settle(p);
    EXPECT_EQ(blockTimes(p), (QStringList { "0-30", "1410-1440" }));
}

TEST_F(Actions, TimeChangesClampAndSkipNoOps)
{
    struct Case {
        const char* name;
        int start, end;
        std::function<void(DayPlanPageModel&, const QString&)> act;
        int wantStart, wantEnd; // -1: nothing sent
        QString toast;
    };
    const QList<Case> cases {
        { "move to 1410", 600, 660, [](auto& p, auto& id) { p.moveBlock(id, 1410); }, 1410, 1440, "23:30–24:00로 바꿨어요" },
        { "move nowhere", 600, 660, [](auto& p, auto& id) { p.moveBlock(id, 600); }, -1, -1, {} },
        { "resize to 10", 600, 660, [](auto& p, auto& id) { p.resizeBlock(id, 10); }, 600, 630, "10:00–10:30으로 바꿨어요" },
        { "resize past the day", 1420, 1430, [](auto& p, auto& id) { p.resizeBlock(id, 60); }, 1420, 1440, "23:40–24:00로 바꿨어요" },
        { "resize, same end", 600, 660, [](auto& p, auto& id) { p.resizeBlock(id, 60); }, -1, -1, {} },
        { "editor, reversed", 600, 660, [](auto& p, auto& id) { p.setBlockTime(id, 700, 700); }, -1, -1, {} },
        { "editor, unchanged", 600, 660, [](auto& p, auto& id) { p.setBlockTime(id, 600, 660); }, -1, -1, {} },
        { "editor, same start", 600, 660, [](auto& p, auto& id) { p.setBlockTime(id, 600, 690); }, 600, 690, "10:00–11:30으로 바꿨어요" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRows(QStringLiteral("daily_time_blocks"));
        const QUuid id = seedBlock(c.start, c.end);
        DayPlanPageModel& p = makePage();
        loadAll(p);
        backend.clearRequests();
        c.act(p, canonicalUuidText(id));
        if (c.wantStart < 0) {
            settle(p);
            EXPECT_TRUE(blockWrites().isEmpty());
            EXPECT_FALSE(p.toast()->isShown());
            continue;
        }
        EXPECT_EQ(blockTimes(p), QStringList { QStringLiteral("%1-%2").arg(c.wantStart).arg(c.wantEnd) }) << "at once";
        settle(p);
        ASSERT_EQ(blockWrites().size(), 1);
        EXPECT_EQ(blockWrites()[0].method, "PATCH");
        EXPECT_EQ(blockWrites()[0].queryValue("id"), QStringLiteral("eq.") + canonicalUuidText(id));
        EXPECT_EQ(blockWrites()[0].json().toObject(),
                  (QJsonObject { { "start_minute", c.wantStart }, { "end_minute", c.wantEnd } }));
        EXPECT_EQ(p.toast()->message(), c.toast);
    }
}

TEST_F(Actions, MovingATodosBlockMovesItsDeadlineUnlessAPhoneReminderHoldsIt)
{
    const QUuid plain = seed(QStringLiteral("보통"));
    const QUuid reminded = seed(QStringLiteral("알림 있음"), { { "due_date", "2026-03-15T03:00:00.000Z" }, { "reminder_offset", "10m" } });
    const QUuid a = seedBlock(540, 570, plain);
    const QUuid b = seedBlock(720, 750, reminded);
    DayPlanPageModel& p = makePage();
    loadAll(p);

    p.moveBlock(canonicalUuidText(a), 570);
    settle(p);
    EXPECT_EQ(p.toast()->message(), QStringLiteral("09:30–10:00로 옮겼어요 · 마감도 맞췄어요"));
    EXPECT_EQ(storedDue(plain), QStringLiteral("2026-03-15T00:30:00+00:00"));

    p.moveBlock(canonicalUuidText(b), 780);
    settle(p);
    EXPECT_EQ(p.toast()->message(), QStringLiteral("13:00–13:30으로 옮겼어요"));
    EXPECT_EQ(storedDue(reminded), QStringLiteral("2026-03-15T03:00:00+00:00"));
}

TEST_F(Actions, FailedWritesRestoreTheListAndSayWhy)
{
    QUuid todo;
    DayPlanPageModel& p = pageWithTodo(QTime(10, 0), todo);
    const QUuid block = seedBlock(900, 930);
    runSync(p.loadBlocks());
    const QString id = canonicalUuidText(block);
    const QString blocksPath = QStringLiteral("/rest/v1/daily_time_blocks");

    backend.fail(FakeBackend::Failure::ServerError, blocksPath);
    p.moveBlock(id, 960);
    EXPECT_EQ(blockTimes(p), QStringList { "960-990" });
    settle(p);
    EXPECT_EQ(blockTimes(p), QStringList { "900-930" });
    EXPECT_EQ(prefixOf(p.toast()->message(), "옮기지 못했어요: "), "옮기지 못했어요: ");

    backend.fail(FakeBackend::Failure::ServerError, blocksPath);
    p.resizeBlock(id, 90);
    settle(p);
    EXPECT_EQ(blockTimes(p), QStringList { "900-930" });
    EXPECT_EQ(prefixOf(p.toast()->message(), "길이를 바꾸지 못했어요: "), "길이를 바꾸지 못했어요: ");

    backend.fail(FakeBackend::Failure::ServerError, blocksPath);
    p.setBlockTime(id, 600, 700);
    settle(p);
    EXPECT_EQ(blockTimes(p), QStringList { "900-930" });
    EXPECT_EQ(prefixOf(p.toast()->message(), "시각을 바꾸지 못했어요: "), "시각을 바꾸지 못했어요: ");

    backend.fail(FakeBackend::Failure::ServerError, blocksPath);
    p.removeBlock(id);
    EXPECT_TRUE(p.blocks().isEmpty());
    settle(p);
    EXPECT_EQ(blockTimes(p), QStringList { "900-930" });
    EXPECT_EQ(prefixOf(p.toast()->message(), "빼지 못했어요: "), "빼지 못했어요: ");

    backend.fail(FakeBackend::Failure::ServerError, blocksPath);
    p.dropTodo(canonicalUuidText(todo), 600);
    EXPECT_EQ(blockTimes(p), (QStringList { "600-630", "900-930" }));
    settle(p);
    EXPECT_EQ(blockTimes(p), QStringList { "900-930" });
    EXPECT_EQ(prefixOf(p.toast()->message(), "놓지 못했어요: "), "놓지 못했어요: ");
    EXPECT_EQ(blockWrites().size(), 5) << "nothing is retried";
    EXPECT_EQ(storedBlocks().size(), 1);

    runSync(sync->signOut()); // placing needs the sign-in: nothing is sent
    backend.clearRequests();
    p.dropTodo(canonicalUuidText(todo), 600);
    settle(p);
    EXPECT_TRUE(blockWrites().isEmpty());
    EXPECT_EQ(prefixOf(p.toast()->message(), "놓지 못했어요: "), "놓지 못했어요: ");
}

TEST_F(Actions, RemovingPutsADeadlineOnTheBlockBackTo2359)
{
    const QUuid timed = seed(QStringLiteral("시각 있음"), { { "due_date", "2026-03-15T01:00:00.000Z" } }); // 10:00
    const QUuid a = seedBlock(600, 630, timed);
    const QUuid b = seedBlock(700, 730);
    DayPlanPageModel& p = makePage();
    loadAll(p);

    p.removeBlock(canonicalUuidText(b));
    settle(p);
    EXPECT_EQ(p.toast()->message(), QStringLiteral("하루 계획에서 뺐어요"));
    p.removeBlock(canonicalUuidText(a));
    settle(p);
    EXPECT_EQ(p.toast()->message(), QStringLiteral("하루 계획에서 뺐어요"));
    EXPECT_EQ(storedDue(timed), QStringLiteral("2026-03-15T14:59:00+00:00"));
    EXPECT_TRUE(storedBlocks().isEmpty());

    const QUuid other = seed(QStringLiteral("다른 일"), { { "due_date", "2026-03-15T02:00:00.000Z" } }); // 11:00
    const QUuid c = seedBlock(660, 690, other);
    runSync(plan->refresh(PlanRefreshTrigger::Requested));
    runSync(p.loadBlocks());
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/todos"));
    p.removeBlock(canonicalUuidText(c));
    settle(p);
    EXPECT_EQ(p.toast()->message(), QStringLiteral("하루 계획에서 뺐어요 · 마감 시각은 그대로예요"));
    EXPECT_TRUE(storedBlocks().isEmpty()) << "the block stays removed";
}

TEST_F(Actions, CompletingABlocksTodoReportsThePlansOutcome)
{
    const QUuid todo = seed(QStringLiteral("운동"));
    const QUuid block = seedBlock(600, 630, todo);
    const QUuid bare = seedBlock(700, 730);
    DayPlanPageModel& p = makePage();
    loadAll(p);

    p.toggleBlockDone(canonicalUuidText(bare));
    EXPECT_EQ(p.toast()->message(), QStringLiteral("이 블록에 이어진 할일을 찾지 못했어요"));
    p.toggleBlockDone(canonicalUuidText(block));
    settle(p);
    EXPECT_EQ(p.toast()->message(), QStringLiteral("끝냈어요"));
    EXPECT_TRUE(p.completedTodoIds().contains(todo));
    EXPECT_TRUE(p.plannedBlocks()->rows()[0].isDone);
    p.toggleBlockDone(canonicalUuidText(block));
    settle(p);
    EXPECT_EQ(p.toast()->message(), QStringLiteral("다시 열었어요"));
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/todos"));
    p.toggleBlockDone(canonicalUuidText(block));
    settle(p);
    EXPECT_EQ(p.toast()->message(), QStringLiteral("저장하지 못했어요. 다시 눌러 주세요"));
    EXPECT_TRUE(blockWrites().isEmpty());
}

// Removing a block whose insert still runs waits for the insert and deletes the stored row;
// without that, the removal "succeeded" on the local id and the block came back.
TEST_F(Actions, RemovalDuringAHeldInsertDeletesTheStoredRow)
{
    QUuid todo;
    DayPlanPageModel& p = pageWithTodo(QTime(10, 0), todo);
    backend.holdAnswers(QStringLiteral("/rest/v1/daily_time_blocks"));
    p.dropTodo(canonicalUuidText(todo), 720);
    ASSERT_TRUE(waitUntil([&] { return backend.heldCount() == 1; }));
    const QUuid local = p.blocks()[0].id;
    p.removeBlock(canonicalUuidText(local));
    EXPECT_TRUE(p.blocks().isEmpty());
    drainRequests();
    EXPECT_EQ(blockWrites().size(), 1) << "the delete waits for the insert";

    backend.releaseHeld();
    settle(p);
    ASSERT_EQ(blockWrites().size(), 2);
    EXPECT_EQ(blockWrites()[1].method, "DELETE");
    EXPECT_NE(blockWrites()[1].queryValue("id"), QStringLiteral("eq.") + canonicalUuidText(local));
    EXPECT_TRUE(storedBlocks().isEmpty());
    EXPECT_TRUE(p.blocks().isEmpty());
    EXPECT_EQ(p.toast()->message(), QStringLiteral("하루 계획에서 뺐어요"));
    runSync(p.loadBlocks());
    EXPECT_TRUE(p.blocks().isEmpty());
}

TEST_F(Actions, APageGoneDuringItsInsertStillAlignsTheDeadline)
{
    QUuid todo;
    pageWithTodo(QTime(10, 0), todo);
    backend.holdAnswers(QStringLiteral("/rest/v1/daily_time_blocks"));
    page->dropTodo(canonicalUuidText(todo), 720);
    ASSERT_TRUE(waitUntil([&] { return backend.heldCount() == 1; }));
    page.reset();
    backend.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return storedDue(todo).has_value(); }));
    EXPECT_EQ(storedDue(todo), QStringLiteral("2026-03-15T03:00:00+00:00"));
    EXPECT_EQ(storedBlocks().size(), 1);
}

} // namespace
} // namespace corvel::test

namespace corvel::test {
namespace {

TEST_F(Actions, TheTimelineGetsThePagesValuesAndItsRequestsBecomeBlockActions)
{
    const QUuid todo = seed(QStringLiteral("운동"));
    const QUuid block = seedBlock(540, 600, todo);
    DayPlanPageModel& p = makePage();
    loadAll(p);
    DayPlanTimelineModel& timeline = *p.timelineModel();
    EXPECT_EQ(timeline.plannedBlocks(), p.blocks());
    EXPECT_TRUE(timeline.showActual());
    EXPECT_EQ(timeline.nowMinute(), 600);

    const QString id = canonicalUuidText(block);
    p.focusBlock(id);
    EXPECT_EQ(timeline.highlightedBlockId(), id);

    timeline.moveChanged(id, 35);
    timeline.moveEnded(id);
    settle(p);
    ASSERT_EQ(blockWrites().size(), 1);
    EXPECT_EQ(blockWrites()[0].json().toObject(), (QJsonObject { { "start_minute", 570 }, { "end_minute", 630 } }));
    EXPECT_EQ(p.toast()->message(), QStringLiteral("09:30–10:30으로 옮겼어요 · 마감도 맞췄어요"));
    EXPECT_EQ(timeline.plannedBlocks(), p.blocks());

    timeline.deleteBlock(id);
    settle(p);
    EXPECT_EQ(blockWrites().last().method, "DELETE");
    EXPECT_TRUE(timeline.plannedBlocks().isEmpty());
}

} // namespace
} // namespace corvel::test
