#include "FakeFocusSession.h"
#include "RunSync.h"

#include "backend/BackendError.h"
#include "backend/FocusSessionState.h"
#include "core/Clock.h"
#include "menubar/MenuBarPlanViewModel.h"
#include "todos/TodoChangeFeed.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

using Session = FakeFocusSession;

struct ScriptedPlanSource final : MenuBarPlanSummarySource {
    QList<Todo> todos;
    bool fail = false;
    int fetches = 0;
    QCoro::Task<QList<Todo>> fetchOpenTodos() override
    {
        ++fetches;
        if (fail) throw HttpError(500, "{}");
        QList<Todo> copy = todos;
        co_return copy;
    }
};

Todo open(std::optional<QString> status = std::nullopt, std::optional<QDateTime> due = std::nullopt, bool completed = false)
{
    Todo t;
    t.id = QUuid::createUuid();
    t.status = status;
    t.dueDate = due;
    t.isCompleted = completed;
    return t;
}

QDateTime utc(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone::utc());
}

} // namespace

TEST(MenuBarPlanSummary, CountsOpenAndDueTodayOnTheKoreanDay)
{
    const QDateTime dueLate1March = utc(1, 15, 30); // 00:30 on 2 March in +9 h
    struct Case {
        const char* name;
        QList<Todo> todos;
        QDateTime now;
        MenuBarPlanSummary expected;
    };
    const Case cases[] = {
        {"empty", {}, utc(2, 0), {0, 0}},
        {"someday and released are not counted; no status is",
         {open(QStringLiteral("someday")), open(QStringLiteral("released")), open(), open(QStringLiteral("active")), open(QStringLiteral("Active"))},
         utc(2, 0), {2, 0}},
        {"due at 15:30 UTC on 1 March, now on 2 March in +9 h", {open(std::nullopt, dueLate1March)}, utc(2, 3), {1, 1}},
        {"same due, now on 1 March in +9 h", {open(std::nullopt, dueLate1March)}, utc(1, 10), {1, 0}},
        {"due the previous +9 h day", {open(std::nullopt, utc(1, 1))}, utc(2, 3), {1, 0}},
        {"due today but completed", {open(std::nullopt, utc(2, 3), true)}, utc(2, 3), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuBarPlanSummary::fromTodos(c.todos, c.now), c.expected);
    }
}

TEST(MenuBarPlanSummary, Texts)
{
    EXPECT_EQ(menuBarPlanSummaryText(std::nullopt), std::nullopt);
    EXPECT_EQ(menuBarPlanSummaryText(MenuBarPlanSummary{0, 0}), "오늘 할일을 다 끝냈어요");
    EXPECT_EQ(menuBarPlanSummaryText(MenuBarPlanSummary{4, 0}), "남은 할일 4개");
    EXPECT_EQ(menuBarPlanSummaryText(MenuBarPlanSummary{4, 2}), "남은 할일 4개 · 오늘 마감 2개");
    EXPECT_EQ(menuBarPlanSummaryText(MenuBarPlanSummary{1000, 0}), "남은 할일 1000개");

    EXPECT_EQ(menuBarTrackedTimeText(95, std::nullopt), "오늘 1시간 35분 집중했어요");
    EXPECT_EQ(menuBarTrackedTimeText(95, 0), "오늘 0분 집중했어요");
    EXPECT_EQ(menuBarTrackedTimeText(0, 30), "아직 기록이 없어요");
    EXPECT_EQ(menuBarTrackedTimeText(120, 60), "오늘 1시간 집중했어요");

    EXPECT_EQ(menuBarUploadNoticeText(3, false), "대시보드에서 로그인해 주세요");
    EXPECT_EQ(menuBarUploadNoticeText(0, true), std::nullopt);
    EXPECT_EQ(menuBarUploadNoticeText(3, true), "활동 기록 3개를 아직 올리지 못했어요. 연결되면 저절로 올라가요.");
}

TEST(MenuBarPlanViewModel, TenSecondGuard_FailureHidesTheLine_SignOutClears)
{
    Session session;
    auto owned = std::make_unique<ScriptedPlanSource>();
    ScriptedPlanSource* source = owned.get();
    source->todos = {open(), open()};
    MenuBarPlanViewModel model(std::move(owned), session);
    const QDateTime t0 = utc(2, 0);

    runSync(model.reloadIfStale(t0));
    EXPECT_EQ(model.summaryText(), "남은 할일 2개");
    runSync(model.reloadIfStale(t0.addMSecs(9'900)));
    EXPECT_EQ(source->fetches, 1);
    runSync(model.reloadIfStale(t0.addSecs(10)));
    EXPECT_EQ(source->fetches, 2);

    source->fail = true;
    runSync(model.reloadIfStale(t0.addSecs(30)));
    EXPECT_FALSE(model.hasSummary());
    EXPECT_EQ(*model.lastLoadedAt(), t0.addSecs(10));
    source->fail = false;
    runSync(model.reloadIfStale(t0.addSecs(31)));
    EXPECT_TRUE(model.hasSummary());

    model.resetForSignedOut();
    EXPECT_FALSE(model.hasSummary());
    runSync(model.reloadIfStale(t0.addSecs(32)));
    EXPECT_EQ(source->fetches, 5);

    session.signedIn = false;
    runSync(model.reloadIfStale(t0.addSecs(60)));
    EXPECT_FALSE(model.hasSummary());
    EXPECT_FALSE(model.lastLoadedAt());
    EXPECT_EQ(source->fetches, 5);
}

TEST(MenuBarPlanViewModel, ChangesElsewhere_RefreshAShownLineOnceAfterTheBurst)
{
    Session session;
    auto owned = std::make_unique<ScriptedPlanSource>();
    ScriptedPlanSource* source = owned.get();
    source->todos = {open(), open(), open()};
    MenuBarPlanViewModel model(std::move(owned), session);
    TodoChangeFeed feed;
    ManualClock clock(utc(2, 0));
    model.setChangeFeed(&feed, clock);

    runSync(model.reloadIfStale(clock.now()));
    EXPECT_EQ(model.summaryText(), "남은 할일 3개");
    // A to-do ticked in the list while the panel is open, inside the ten-second guard.
    source->todos.removeLast();
    const Todo ticked = open();
    feed.announceSaved(ticked, nullptr);
    feed.announceDeleted(ticked.id, nullptr);
    ASSERT_TRUE(waitUntil([&] { return model.summaryText() == "남은 할일 2개"; }, 5'000));
    EXPECT_EQ(source->fetches, 2);
}
