#include "PlanFakes.h"
#include "QtPrinters.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;
using Alignment = PlanViewModel::DueAlignment;

namespace {

QDateTime dayPlanKst(int hour, int minute, int day = 15)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone(9 * 3600)).toUTC();
}

DayPlanBlock block(int start, int end, std::optional<QUuid> todoId = std::nullopt)
{
    return {QUuid::createUuid(), QStringLiteral("2026-03-15"), start, end, todoId, QStringLiteral("블록"), {}, {}};
}

// A plan model at a Korean time of 15 March, with one to-do selected.
struct Placement {
    const ScopedTimeZone zone{"Europe/Berlin"};
    PlanHarness h;
    std::unique_ptr<PlanViewModel> model;
    Todo todo = makeTodo("보고서");

    void start(QTime at)
    {
        h.clock.set(dayPlanKst(at.hour(), at.minute()));
        h.repository.rows = {todo};
        model = h.makeModel();
        runSync(model->refresh(PlanRefreshTrigger::Appeared));
        model->setIsSelecting(true);
        model->toggleSelection(todo.id);
    }
};

} // namespace

TEST(PlanFreeSlot, FirstFreeHalfHour)
{
    struct Case {
        const char* name;
        int start;
        QList<DayPlanBlock> blocks;
        std::optional<int> slot;
    };
    const QList<Case> cases{
        {"no blocks", 600, {}, 600},
        {"a short block", 600, {block(600, 615)}, 630},
        {"two blocks, the later end counts", 600, {block(600, 615), block(620, 700)}, 720},
        {"edges touch only", 600, {block(570, 600), block(630, 660)}, 600},
        {"14:30-15:10 and 15:30-16:00", 870, {block(870, 910), block(930, 960)}, 960},
        {"the last half hour taken", 1410, {block(1410, 1440)}, std::nullopt},
        {"the day is over", 1440, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanViewModel::firstFreeSlot(c.start, c.blocks), c.slot);
    }
}

TEST(PlanPlacement, PlacesIntoTheFirstFreeHalfHourAndAlignsTheDueTime)
{
    struct Case {
        const char* name;
        QTime at;
        QList<DayPlanBlock> blocks;
        std::optional<QDateTime> due;
        bool reminder;
        QString inserted; // empty: none
        QString toast;
    };
    const QList<Case> cases{
        {"past two blocks", QTime(14, 20), {block(870, 910), block(930, 960)}, {}, false, "insert 960-990",
         "하루 계획에 놓았어요 · 16:00 · 마감도 맞췄어요"},
        {"23:10 takes the last half hour", QTime(23, 10), {}, {}, false, "insert 1410-1440",
         "하루 계획에 놓았어요 · 23:30 · 마감도 맞췄어요"},
        {"23:40 is too late", QTime(23, 40), {}, {}, false, {}, "오늘은 빈 시간이 없어요"},
        {"due at the slot already", QTime(14, 50), {}, dayPlanKst(15, 0), false, "insert 900-930", "하루 계획에 놓았어요 · 15:00"},
        {"due tomorrow stays", QTime(10, 0), {}, dayPlanKst(18, 0, 16), false, "insert 600-630", "하루 계획에 놓았어요 · 10:00"},
        {"a phone reminder keeps its due", QTime(10, 0), {}, dayPlanKst(18, 0), true, "insert 600-630",
         "하루 계획에 놓았어요 · 10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placement p;
        p.todo.dueDate = c.due;
        if (c.reminder) p.todo.reminderOffset = QStringLiteral("10m");
        p.h.dayPlan.blocks = c.blocks;
        p.start(c.at);
        runSync(p.model->placeOnTodayPlan());
        EXPECT_EQ(p.h.dayPlan.calls.filter("insert").value(0), c.inserted);
        EXPECT_EQ(p.model->toast(), c.toast);
        if (c.toast.endsWith(QStringLiteral("맞췄어요"))) {
            const int minute = c.inserted.section(' ', 1).section('-', 0, 0).toInt();
            EXPECT_EQ(p.model->todos().first().dueDate, dayPlanKst(minute / 60, minute % 60));
        } else {
            EXPECT_EQ(p.model->todos().first().dueDate, c.due);
        }
    }
}

TEST(PlanPlacement, EachFailureSaysWhatWasNotDone)
{
    struct Case {
        const char* name;
        std::function<void(Placement&)> arrange;
        QString toast;
    };
    const QList<Case> cases{
        {"already placed", [](Placement& p) { p.h.dayPlan.blocks = {block(600, 630, p.todo.id)}; }, "이미 오늘 계획에 있어요"},
        {"blocks unreadable", [](Placement& p) { p.h.dayPlan.fetchFails = true; }, "하루 계획을 불러오지 못했어요"},
        {"block not stored", [](Placement& p) { p.h.dayPlan.writeFails = true; }, "하루 계획에 놓지 못했어요"},
        {"due not saved", [](Placement& p) {
             const auto error = std::make_exception_ptr(HttpError(500, {}));
             p.h.repository.failures = {error, error, error, error};
         }, "하루 계획에 놓았어요 · 10:00 · 마감은 맞추지 못했어요"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placement p;
        p.start(QTime(10, 0));
        c.arrange(p);
        runSync(p.model->placeOnTodayPlan());
        EXPECT_EQ(p.model->toast(), c.toast);
    }
    // Nothing selected: nothing asked.
    Placement idle;
    idle.start(QTime(10, 0));
    idle.model->clearSelection();
    runSync(idle.model->placeOnTodayPlan());
    EXPECT_TRUE(idle.h.dayPlan.calls.isEmpty());
}

TEST(PlanPlacement, RemovedBlockMovesOnlyADueTimeOnItToTheEndOfTheDay)
{
    Placement p;
    p.todo.dueDate = dayPlanKst(10, 0);
    Todo other = makeTodo("다른 일");
    other.dueDate = dayPlanKst(10, 30);
    p.h.repository.rows = {p.todo, other};
    p.h.clock.set(dayPlanKst(9, 0));
    p.model = p.h.makeModel();
    runSync(p.model->refresh(PlanRefreshTrigger::Appeared));
    EXPECT_EQ(runSync(p.model->alignDueDateToBlockAt(p.todo.id, 600)), Alignment::changed(dayPlanKst(23, 59)));
    EXPECT_EQ(runSync(p.model->alignDueDateToBlockAt(other.id, 600)), Alignment::unchanged());
    EXPECT_EQ(p.model->todos().last().dueDate, dayPlanKst(10, 30));
}

TEST(PlanPlacement, InspectorDueChangeKeepsTodaysBlockInStep)
{
    struct Case {
        const char* name;
        std::optional<QDateTime> before;
        std::optional<QDateTime> after;
        std::optional<std::pair<int, int>> existing;
        QStringList writes;
        std::optional<QString> toast;
    };
    const QList<Case> cases{
        {"day → 16:00 places", dayPlanKst(23, 59), dayPlanKst(16, 0), {}, {"insert 960-990"}, "저장했어요 · 하루 계획 16:00에 놓았어요"},
        {"16:00 → 17:00 moves keeping the length", dayPlanKst(16, 0), dayPlanKst(17, 0), std::pair(960, 1050), {"update 1020-1110"},
         "저장했어요 · 하루 계획도 17:00으로 옮겼어요"},
        {"a time read with a vowel at its end takes 로", dayPlanKst(16, 0), dayPlanKst(17, 5), std::pair(960, 1050),
         {"update 1025-1115"}, "저장했어요 · 하루 계획도 17:05로 옮겼어요"},
        {"16:00 → day removes", dayPlanKst(16, 0), dayPlanKst(23, 59), std::pair(960, 990), {"delete"},
         "저장했어요 · 오늘 하루 계획에서는 뺐어요"},
        {"a block moved by hand stays", dayPlanKst(16, 0), dayPlanKst(23, 59), std::pair(990, 1020), {}, std::nullopt},
        {"23:50 ends at midnight", std::nullopt, dayPlanKst(23, 50), {}, {"insert 1430-1440"}, "저장했어요 · 하루 계획 23:50에 놓았어요"},
        {"tomorrow to tomorrow", dayPlanKst(9, 0, 16), dayPlanKst(11, 0, 16), {}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placement p;
        if (c.existing) p.h.dayPlan.blocks = {block(c.existing->first, c.existing->second, p.todo.id)};
        p.start(QTime(9, 0));
        Todo before = p.todo;
        before.dueDate = c.before;
        Todo after = p.todo;
        after.dueDate = c.after;
        runSync(p.model->syncDayPlanAfterDueChange(before, after));
        EXPECT_EQ(p.h.dayPlan.calls.filter(QRegularExpression("^(insert|update|delete)")), c.writes);
        EXPECT_EQ(p.model->toast(), c.toast);
    }
    Placement failing;
    failing.h.dayPlan.fetchFails = true;
    failing.start(QTime(9, 0));
    Todo after = failing.todo;
    after.dueDate = dayPlanKst(16, 0);
    runSync(failing.model->syncDayPlanAfterDueChange(failing.todo, after));
    EXPECT_EQ(failing.model->toast(), QStringLiteral("마감은 저장했어요. 하루 계획에는 반영하지 못했어요"));
}

TEST(PlanPlacement, InspectorSaveHandsTheDueChangeToTheDayPlan)
{
    Placement p;
    p.start(QTime(9, 0));
    p.model->openEditor(p.todo);
    Todo saved = p.todo;
    saved.dueDate = dayPlanKst(16, 0);
    p.model->editSheetSaved(saved, p.todo);
    ASSERT_TRUE(waitUntil([&] { return !p.h.dayPlan.calls.filter("insert").isEmpty(); }));
    EXPECT_EQ(p.h.dayPlan.calls.filter("insert"), QStringList{"insert 960-990"});
    EXPECT_EQ(p.model->toast(), QStringLiteral("저장했어요 · 하루 계획 16:00에 놓았어요"));
    EXPECT_FALSE(p.model->editingTodo());
}
