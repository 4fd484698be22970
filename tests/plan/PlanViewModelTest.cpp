#include "PlanFakes.h"
#include "RunSync.h"

#include "core/NotificationCenter.h"
#include "core/UuidText.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class PlanModel : public ::testing::Test {
protected:
    PlanHarness h;

    Briefing briefingWith(const QStringList& titles)
    {
        Briefing b;
        b.id = QUuid::createUuid();
        b.date = QStringLiteral("2026-03-15");
        b.content.opening = QStringLiteral("좋은 아침이에요");
        for (const QString& t : titles) b.content.plan.append(BriefingPlanItem{t, {}, {}, QStringLiteral("todo"), {}});
        return b;
    }
};

} // namespace

TEST_F(PlanModel, Triggers_BecameActiveWaitsThirtySecondsOthersAlwaysReload)
{
    auto model = h.makeModel();
    runSync(model->refresh(PlanRefreshTrigger::Appeared));
    EXPECT_EQ(h.repository.fetchCount, 1);
    h.clock.advance(29);
    runSync(model->refresh(PlanRefreshTrigger::BecameActive));
    EXPECT_EQ(h.repository.fetchCount, 1);
    h.clock.advance(1);
    runSync(model->refresh(PlanRefreshTrigger::BecameActive));
    EXPECT_EQ(h.repository.fetchCount, 2);
    for (const auto trigger : {PlanRefreshTrigger::Appeared, PlanRefreshTrigger::Requested, PlanRefreshTrigger::DayChanged})
        runSync(model->refresh(trigger));
    EXPECT_EQ(h.repository.fetchCount, 5);
}

TEST_F(PlanModel, Triggers_NoSecondLoadWhileOneRunsExceptTheVeryFirstActivation)
{
    auto model = h.makeModel();
    h.repository.holdFetches = true;
    auto first = model->refresh(PlanRefreshTrigger::Appeared);
    EXPECT_TRUE(model->isRefreshing());
    runSync(model->refresh(PlanRefreshTrigger::Requested));
    EXPECT_EQ(h.repository.fetchCount, 1);
    // Nothing loaded yet: an activation loads at once, running load or not.
    auto second = model->refresh(PlanRefreshTrigger::BecameActive);
    EXPECT_EQ(h.repository.fetchCount, 2);
    h.repository.release();
    runSync(std::move(first));
    runSync(std::move(second));
    EXPECT_FALSE(model->isRefreshing());
    EXPECT_TRUE(model->state().isLoaded());
}

TEST_F(PlanModel, SignedOut_LoadedWithFourEmptySectionsAndNothingFetched)
{
    h.repository.rows = {makeTodo("남은 것")};
    auto model = h.makeModel();
    runSync(model->refresh(PlanRefreshTrigger::Appeared));
    ASSERT_EQ(model->todos().size(), 1);
    h.session.signedIn = false;
    runSync(model->refresh(PlanRefreshTrigger::Requested));
    EXPECT_EQ(h.repository.fetchCount, 1);
    EXPECT_FALSE(model->isSignedIn());
    EXPECT_TRUE(model->todos().isEmpty());
    ASSERT_TRUE(model->state().isLoaded());
    EXPECT_EQ(*model->state().value(), PlanSections::empty());
}

TEST_F(PlanModel, SignOutNotification_ClearsUserDataAtOnce)
{
    Todo t = makeTodo("할일");
    h.repository.rows = {t};
    auto model = h.makeModel();
    runSync(model->refresh(PlanRefreshTrigger::Appeared));
    model->setToast(QStringLiteral("뭔가"));
    model->setCategories({QStringLiteral("업무")});
    NotificationCenter::instance().post(Notifications::signedOut);
    EXPECT_TRUE(model->todos().isEmpty());
    EXPECT_EQ(model->toast(), std::nullopt);
    EXPECT_TRUE(model->categories().isEmpty());
    EXPECT_EQ(*model->state().value(), PlanSections::empty());
    EXPECT_FALSE(model->isSignedIn());
}

TEST_F(PlanModel, FailedLoad_NeverClearsTheListAndPicksItsNotice)
{
    h.repository.rows = {makeTodo("할일")};
    auto model = h.makeModel();
    h.repository.failures.push_back(std::make_exception_ptr(NetworkError(QNetworkReply::HostNotFoundError)));
    runSync(model->refresh(PlanRefreshTrigger::Appeared));
    EXPECT_TRUE(model->state().isFailed());
    EXPECT_EQ(model->state().message(), PlanViewModel::loadFailedText);
    EXPECT_EQ(model->offlineNotice(), PlanViewModel::offlineText);

    runSync(model->refresh(PlanRefreshTrigger::Requested));
    ASSERT_TRUE(model->state().isLoaded());
    EXPECT_EQ(model->offlineNotice(), std::nullopt);
    h.repository.failures.push_back(std::make_exception_ptr(HttpError(500, R"({"message":"x"})")));
    runSync(model->refresh(PlanRefreshTrigger::Requested));
    EXPECT_TRUE(model->state().isLoaded());
    EXPECT_EQ(model->todos().size(), 1);
    EXPECT_EQ(model->toast(), PlanViewModel::loadFailedText);
    h.repository.failures.push_back(std::make_exception_ptr(HttpError(401, {})));
    runSync(model->refresh(PlanRefreshTrigger::Requested));
    EXPECT_EQ(model->sessionNotice(), PlanViewModel::sessionLostText);
    EXPECT_EQ(model->todos().size(), 1);
}

TEST_F(PlanModel, Merge_KeepsInFlightAndEditedRowsAndPrunesStaleFailedWrites)
{
    Todo flying = makeTodo("보내는 중");
    Todo edited = makeTodo("편집 중");
    Todo vanished = makeTodo("사라질 것");
    h.repository.rows = {flying, edited, vanished};
    auto model = h.makeModel();
    runSync(model->refresh(PlanRefreshTrigger::Appeared));

    // A failed write for `vanished` and one in flight for `flying`.
    h.repository.failures.push_back(std::make_exception_ptr(HttpError(401, {})));
    runSync(model->performWrite(PlanViewModel::PendingWrite::completed(true), vanished));
    ASSERT_TRUE(model->failedWrites().contains(vanished.id));
    h.repository.holdWrites = true;
    auto write = model->performWrite(PlanViewModel::PendingWrite::toUrgency(TodoUrgency::Urgent), flying);
    Todo editing = edited;
    editing.title = QStringLiteral("편집 중 (로컬)");
    model->setEditingTodo(editing);
    model->replaceTodo(editing);

    Todo serverEdited = edited;
    serverEdited.title = QStringLiteral("서버 제목");
    model->mergeFetched({serverEdited, makeTodo("새것")});
    EXPECT_EQ(titlesOf(model->todos()), (QStringList{"편집 중 (로컬)", "새것", "보내는 중"}));
    EXPECT_EQ(model->todos().last().urgency, TodoUrgency::Urgent);
    EXPECT_FALSE(model->failedWrites().contains(vanished.id));
    h.repository.holdWrites = false;
    h.repository.release();
    runSync(std::move(write));
}

TEST_F(PlanModel, Sections_BucketsByStatusCompletionFocusAndPlanTitles)
{
    Todo someday = makeTodo("나중에");
    someday.status = QStringLiteral("someday");
    Todo somedayDone = makeTodo("나중에 끝남");
    somedayDone.status = QStringLiteral("someday");
    somedayDone.isCompleted = true;
    Todo planTrimmed = makeTodo("  계획 첫째 ");
    Todo thirdPlan = makeTodo("계획 셋째");
    Todo focusPlan = makeTodo("계획 둘째");
    focusPlan.isActive = true;
    Todo plain = makeTodo("그냥");
    h.repository.rows = {someday, somedayDone, planTrimmed, thirdPlan, focusPlan, plain};
    for (int i = 0; i < 25; ++i) {
        Todo done = makeTodo(QStringLiteral("끝 %1").arg(i));
        done.isCompleted = true;
        done.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC).addSecs(i * 60);
        h.repository.rows.append(done);
    }
    auto model = h.makeModel();
    model->setBriefing(briefingWith({QStringLiteral(" 계획 첫째"), QStringLiteral("계획 둘째"), QStringLiteral("계획 셋째")}));
    runSync(model->refresh(PlanRefreshTrigger::Appeared));
    const PlanSections* s = model->state().value();
    ASSERT_TRUE(s);
    EXPECT_EQ(titlesOf(s->briefingPlan), (QStringList{"  계획 첫째 "}));
    EXPECT_EQ(titlesOf(s->focus), (QStringList{"계획 둘째"}));
    EXPECT_EQ(titlesOf(s->remaining).size(), 2);
    EXPECT_TRUE(titlesOf(s->remaining).contains("계획 셋째"));
    ASSERT_EQ(s->completed.size(), 20);
    EXPECT_EQ(s->completed.first().title, QStringLiteral("끝 24"));
    EXPECT_EQ(s->completed.last().title, QStringLiteral("끝 5"));
    EXPECT_TRUE(model->completedTodos().contains(somedayDone));
    EXPECT_EQ(model->activeTodoCount(), 4);
}

TEST_F(PlanModel, EmptyState_ByListsAndFilters)
{
    struct Case {
        const char* name;
        QList<Todo> rows;
        std::optional<QString> category;
        PlanEmptyState expected;
    };
    Todo open = makeTodo("열림");
    open.category = QStringLiteral("업무");
    Todo done = makeTodo("끝남");
    done.isCompleted = true;
    Todo someday = makeTodo("나중에");
    someday.status = QStringLiteral("someday");
    const Case cases[] = {
        {"nothing", {}, {}, PlanEmptyState::NoTodos},
        {"only someday", {someday}, {}, PlanEmptyState::NoTodos},
        {"open items", {open}, {}, PlanEmptyState::None},
        {"filter hides every open, nothing completed", {open}, QStringLiteral("집"), PlanEmptyState::Filtered},
        {"only completed today items", {done}, {}, PlanEmptyState::AllDone},
        {"only completed, filtered", {done}, QStringLiteral("집"), PlanEmptyState::Filtered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanHarness harness;
        harness.repository.rows = c.rows;
        auto model = harness.makeModel();
        EXPECT_EQ(model->emptyState(), PlanEmptyState::None);
        runSync(model->refresh(PlanRefreshTrigger::Appeared));
        if (c.category) model->setSelectedCategory(c.category);
        EXPECT_EQ(model->emptyState(), c.expected);
    }
}

TEST_F(PlanModel, UpsertLocally_AppendsToItsSectionWithoutAReload)
{
    auto model = h.makeModel();
    Todo first = makeTodo("기존");
    h.repository.rows = {first};
    model->upsertLocally(makeTodo("로드 전"));
    EXPECT_EQ(model->todos().size(), 1);
    EXPECT_FALSE(model->state().isLoaded());
    runSync(model->refresh(PlanRefreshTrigger::Appeared));
    Todo focus = makeTodo("집중", 9);
    focus.isActive = true;
    model->upsertLocally(focus);
    model->upsertLocally(makeTodo("새것", 9));
    EXPECT_EQ(titlesOf(model->state().value()->focus), (QStringList{"집중"}));
    EXPECT_EQ(titlesOf(model->state().value()->remaining), (QStringList{"새것", "기존"}));
    EXPECT_EQ(h.repository.fetchCount, 1);
}

TEST_F(PlanModel, Tick_SameDayOnlyMovesNowANewDayReloads)
{
    auto model = h.makeModel();
    runSync(model->refresh(PlanRefreshTrigger::Appeared));
    runSync(model->tick(QDateTime(QDate(2026, 3, 15), QTime(14, 59), Qt::UTC))); // 23:59 in Korea
    EXPECT_EQ(h.repository.fetchCount, 1);
    EXPECT_EQ(model->now(), QDateTime(QDate(2026, 3, 15), QTime(14, 59), Qt::UTC));
    runSync(model->tick(QDateTime(QDate(2026, 3, 15), QTime(15, 0), Qt::UTC))); // midnight in Korea
    EXPECT_EQ(h.repository.fetchCount, 2);
}

TEST_F(PlanModel, Preferences_WrongTypesReadAsDefaultsAndHiddenColumnsRoundTrip)
{
    h.defaults.setText(QLatin1String(PlanViewModel::viewModeKey), QStringLiteral("Board"));
    h.defaults.setInteger(QLatin1String(PlanViewModel::hiddenColumnsKey), 3);
    h.defaults.setText(QLatin1String(PlanViewModel::autoCategoryKey), QStringLiteral("x"));
    h.defaults.setText(QLatin1String(PlanViewModel::sortKey), QStringLiteral("due"));
    {
        auto model = h.makeModel();
        EXPECT_EQ(model->viewMode(), PlanViewModel::PlanViewMode::List);
        EXPECT_TRUE(model->hiddenColumnNames().isEmpty());
        EXPECT_TRUE(model->autoCategoryAssignments().isEmpty());
        EXPECT_EQ(model->sort(), TodoListSort::Due);
        model->setViewMode(PlanViewModel::PlanViewMode::Board);
        model->setHiddenColumnNames({QStringLiteral("업무"), QStringLiteral("집")});
        model->saveHiddenColumnNames();
    }
    auto reopened = h.makeModel();
    EXPECT_EQ(reopened->viewMode(), PlanViewModel::PlanViewMode::Board);
    EXPECT_EQ(reopened->hiddenColumnNames(), (QSet<QString>{"업무", "집"}));

    Todo t = makeTodo("분류됨");
    t.category = QStringLiteral("업무");
    h.defaults.setDictionary(QLatin1String(PlanViewModel::autoCategoryKey),
                             QVariantMap{{canonicalUuidText(t.id), QStringLiteral("업무")}});
    EXPECT_TRUE(reopened->isAutoCategorized(t));
    t.category = QStringLiteral("집");
    EXPECT_FALSE(reopened->isAutoCategorized(t));
    h.defaults.setDictionary(QLatin1String(PlanViewModel::autoCategoryKey),
                             QVariantMap{{canonicalUuidText(t.id), 3}});
    EXPECT_TRUE(reopened->autoCategoryAssignments().isEmpty());
}
