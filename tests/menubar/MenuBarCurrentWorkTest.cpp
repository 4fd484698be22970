#include "FakeHanilRepository.h"
#include "RunSync.h"

#include "backend/BackendError.h"
#include "core/Clock.h"
#include "menubar/MenuBarCurrentWork.h"
#include "todos/FocusTodosRepository.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

struct RecordingTodos final : FocusTodosRepository {
    QStringList added;
    bool fail = false;
    QCoro::Task<void> addTodo(QString title) override
    {
        added << title;
        if (fail) throw HttpError(500, "{}");
        co_return;
    }
};

Hanil episode(const QString& name, QStringList cues, std::optional<QUuid> todoId = std::nullopt)
{
    Hanil h;
    h.id = QUuid::createUuid();
    h.name = name;
    h.cues = cues;
    h.todoId = todoId;
    return h;
}

NowActivity activity(const QString& app, std::optional<QString> title, bool away = false)
{
    NowActivity a;
    a.appName = app;
    a.title = title;
    a.isAway = away;
    a.startedAt = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
    return a;
}

class CurrentWork : public ::testing::Test {
protected:
    ManualClock clock { QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC) };
    FakeHanilRepository hanils;
    RecordingTodos todos;
    MenuBarCurrentWork work { &hanils, &todos, clock };
};

} // namespace

TEST_F(CurrentWork, FirstLine_LiveLabelPrefixAndAway)
{
    hanils.hanils = {episode("보고서 쓰기", {"report"}), episode("메일 정리", {"mail"})};
    runSync(work.refreshActiveHanilIfNeeded());
    const NowActivity browsing = activity("Firefox", QStringLiteral("뉴스"));
    work.updateMatchedHanil(browsing);
    ASSERT_FALSE(work.matchedHanil());

    LiveActivityLabel live;
    live.summary = "기획안을 읽는 중";
    const QDateTime now = clock.now();
    struct Case {
        const char* name;
        NowActivity activity;
        std::optional<LiveActivityLabel> live;
        QString expected;
    };
    auto endedAgoMs = [&](qint64 ms) {
        LiveActivityLabel l = live;
        l.endedAt = now.addMSecs(-ms);
        return l;
    };
    auto endedAgo = [&](int seconds) { return endedAgoMs(seconds * 1000LL); };
    const Case cases[] = {
        {"title", browsing, std::nullopt, "정리 전 · 뉴스"},
        {"label 600 s old wins", browsing, endedAgo(600), "정리 전 · 기획안을 읽는 중"},
        {"label 601 s old does not", browsing, endedAgo(601), "정리 전 · 뉴스"},
        {"label 600.5 s old does not", browsing, endedAgoMs(600'500), "정리 전 · 뉴스"},
        {"label ending later wins over away", activity("Firefox", "뉴스", true), endedAgo(-30), "정리 전 · 기획안을 읽는 중"},
        {"away", activity("Firefox", "뉴스", true), std::nullopt, "정리 전 · 자리를 비웠어요"},
        {"empty title shows the app", activity("Terminal", QString()), std::nullopt, "정리 전 · Terminal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(work.firstLine(c.activity, c.live, now), c.expected);
    }
    EXPECT_EQ(work.secondLinePrefix(activity("Terminal", std::nullopt)), "");
}

TEST_F(CurrentWork, FailedFetch_NoPrefix_KeepsTheOldList_WaitsSixHundredSeconds)
{
    hanils.hanils = {episode("보고서 쓰기", {"report"})};
    runSync(work.refreshActiveHanilIfNeeded());
    EXPECT_EQ(hanils.calls, QStringList{"fetchHanils active"});

    clock.advance(599);
    runSync(work.refreshActiveHanilIfNeeded());
    EXPECT_EQ(hanils.calls.size(), 1);
    clock.advance(1);
    hanils.failWith("fetchHanils", [] { throw NetworkError(QNetworkReply::HostNotFoundError); });
    runSync(work.refreshActiveHanilIfNeeded());
    EXPECT_EQ(hanils.calls.size(), 2);
    EXPECT_TRUE(work.hanilFetchFailed());
    EXPECT_EQ(work.cachedActiveHanil().size(), 1);
    EXPECT_EQ(work.firstLine(activity("Firefox", "뉴스"), std::nullopt, clock.now()), "뉴스");

    // A failed fetch waits too.
    clock.advance(300);
    runSync(work.refreshActiveHanilIfNeeded());
    EXPECT_EQ(hanils.calls.size(), 2);
    // Matching keeps the last good list.
    work.updateMatchedHanil(activity("Word", "Q1 report"));
    ASSERT_TRUE(work.matchedHanil());
    EXPECT_EQ(work.firstLine(activity("Word", "Q1 report"), std::nullopt, clock.now()), "지금 작업 · 보고서 쓰기");
}

TEST_F(CurrentWork, AddMatched_OnceAnEpisode_FailureClearsAfterThreeSeconds)
{
    hanils.hanils = {episode("보고서 쓰기", {"report"}), episode("연결된 일", {"linked"}, QUuid::createUuid())};
    runSync(work.refreshActiveHanilIfNeeded());
    const NowActivity writing = activity("Word", "report draft");
    work.updateMatchedHanil(writing);
    ASSERT_TRUE(work.canAddMatched());

    todos.fail = true;
    runSync(work.addMatchedHanilAsTodo(*work.matchedHanil()));
    EXPECT_EQ(work.addTodoError(), "추가하지 못했어요");
    EXPECT_TRUE(work.canAddMatched());
    work.clearAddError();
    EXPECT_FALSE(work.addTodoError());

    todos.fail = false;
    runSync(work.addMatchedHanilAsTodo(*work.matchedHanil()));
    EXPECT_EQ(todos.added, (QStringList{"보고서 쓰기", "보고서 쓰기"}));
    EXPECT_EQ(work.secondLinePrefix(writing), "보고서 쓰기");
    EXPECT_FALSE(work.canAddMatched());
    // The next match drops the title, but the button stays away for that episode.
    work.updateMatchedHanil(writing);
    EXPECT_EQ(work.secondLinePrefix(writing), "");
    EXPECT_FALSE(work.canAddMatched());

    work.updateMatchedHanil(activity("Editor", "linked notes"));
    ASSERT_TRUE(work.matchedHanil());
    EXPECT_FALSE(work.canAddMatched());
    work.updateMatchedHanil(std::nullopt);
    EXPECT_FALSE(work.matchedHanil());
}

TEST(MenuBarCurrentWorkRules, NowInFocusListOnlyForAShownRowOfALoadedList)
{
    Todo shown;
    shown.id = QUuid::createUuid();
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    LiveActivityLabel live;
    live.todoId = shown.id;
    live.endedAt = now.addSecs(-601);
    EXPECT_EQ(MenuBarCurrentWork::liveTodoId(live, now), std::nullopt);
    live.endedAt = now.addMSecs(-600'500);
    EXPECT_EQ(MenuBarCurrentWork::liveTodoId(live, now), std::nullopt);
    live.endedAt = now.addSecs(-600);
    EXPECT_EQ(MenuBarCurrentWork::liveTodoId(live, now), shown.id);

    EXPECT_TRUE(MenuBarCurrentWork::isNowInFocusList(true, shown.id, {shown}));
    EXPECT_FALSE(MenuBarCurrentWork::isNowInFocusList(false, shown.id, {shown}));
    EXPECT_FALSE(MenuBarCurrentWork::isNowInFocusList(true, QUuid::createUuid(), {shown}));
    EXPECT_FALSE(MenuBarCurrentWork::isNowInFocusList(true, std::nullopt, {shown}));
}

TEST(MenuBarCurrentWorkRules, MissingRepositories_NoFetchNoAdd)
{
    ManualClock clock;
    MenuBarCurrentWork work(nullptr, nullptr, clock);
    runSync(work.refreshActiveHanilIfNeeded());
    EXPECT_FALSE(work.lastHanilFetchDate());
    runSync(work.addMatchedHanilAsTodo(episode("x", {})));
    EXPECT_FALSE(work.isAddingTodo());
    EXPECT_EQ(work.firstLine(activity("Terminal", "빌드"), std::nullopt, clock.now()), "빌드");
}
