#include "PlanFakes.h"
#include "QtPrinters.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "core/NotificationCenter.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;
using DueKind = PlanDueChoice::Kind;

namespace {

QDateTime bulkKst(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone(9 * 3600));
}

QList<Todo> todos(int count)
{
    QList<Todo> out;
    for (int i = 0; i < count; ++i) out.append(makeTodo(QStringLiteral("할일 %1").arg(i), 1 + i));
    return out;
}

class PlanBulk : public PlanFixture {
protected:
    const ScopedTimeZone zone{"America/New_York"};
    // Selects the first `count` visible to-dos; their ids in display order.
    QList<QUuid> select(int count)
    {
        model->setIsSelecting(true);
        QList<QUuid> ids;
        for (const Todo& t : model->visibleTodos().mid(0, count)) {
            model->toggleSelection(t.id);
            ids.append(t.id);
        }
        return ids;
    }
    QList<QUuid> calledIds() const
    {
        QList<QUuid> out;
        for (const auto& c : h.repository.calls) out.append(c.id);
        return out;
    }
};

} // namespace

TEST(PlanBulkTexts, DoneFailureProgressAndReminderTexts)
{
    const QList<std::pair<PlanBulkAction, QString>> done{
        {PlanBulkAction::toUrgency(std::nullopt), "3개의 중요도를 지웠어요"},
        {PlanBulkAction::toUrgency(TodoUrgency::Urgent), "3개를 긴급으로 바꿨어요"},
        {PlanBulkAction::toUrgency(TodoUrgency::Important), "3개를 중요로 바꿨어요"},
        {PlanBulkAction::due({DueKind::Today, {}}, {}), "3개를 오늘 마감으로 바꿨어요"},
        {PlanBulkAction::due({DueKind::Tomorrow, {}}, {}), "3개를 내일 마감으로 바꿨어요"},
        {PlanBulkAction::due({DueKind::Clear, {}}, {}), "3개의 마감을 지웠어요"},
        {PlanBulkAction::due({DueKind::At, bulkKst(15, 9, 0)}, bulkKst(15, 9, 0)), "3개의 마감 시각을 바꿨어요"},
        {PlanBulkAction::complete(), "3개를 완료했어요"},
        {PlanBulkAction::remove(), "3개를 지웠어요"},
    };
    for (const auto& [action, text] : done) EXPECT_EQ(action.doneMessage(3), text);
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ((BulkFailure{PlanBulkAction::complete(), 4, {id}}.message()), QStringLiteral("4개 중 1개는 저장하지 못했어요"));
    EXPECT_EQ((BulkFailure{PlanBulkAction::remove(), 4, {id}}.message()), QStringLiteral("4개 중 1개는 지우지 못했어요"));
    EXPECT_EQ((BulkProgress{PlanBulkAction::remove(), 7, 3}.label()), QStringLiteral("지우는 중… 3/7"));
    EXPECT_EQ((BulkProgress{PlanBulkAction::complete(), 7, 3}.label()), QStringLiteral("저장 중… 3/7"));
    EXPECT_EQ(bulkReminderSkipMessage(10, 2), QStringLiteral("10개 중 2개는 알림이 걸려 있어 마감을 바꾸지 못했어요"));
}

TEST_F(PlanBulk, AtMostFourWritesAtOnceFromOneQueueAndNoReloadMeanwhile)
{
    load(todos(10));
    select(3);
    h.repository.holdWrites = true;
    auto three = model->runBulkOnSelection(PlanBulkAction::complete());
    EXPECT_EQ(h.repository.calls.size(), 3);
    h.repository.holdWrites = false;
    h.repository.release();
    runSync(std::move(three));
    EXPECT_EQ(model->toast(), QStringLiteral("3개를 완료했어요"));
    EXPECT_FALSE(model->isSelecting());

    load(todos(10));
    h.repository.calls.clear();
    const QList<QUuid> ids = select(10);
    h.repository.holdWrites = true;
    auto ten = model->runBulkOnSelection(PlanBulkAction::toUrgency(TodoUrgency::Urgent));
    EXPECT_EQ(calledIds(), ids.mid(0, 4)); // the fifth waits for a free worker
    EXPECT_EQ(model->bulkProgress()->label(), QStringLiteral("저장 중… 0/10"));
    const int fetches = h.repository.fetchCount;
    runSync(model->refresh(PlanRefreshTrigger::Requested));
    EXPECT_EQ(h.repository.fetchCount, fetches);
    model->toggleSelection(ids[0]); // ignored while running
    EXPECT_EQ(model->selectionCount(), 10);
    h.repository.release();
    ASSERT_TRUE(waitUntil([&] { return h.repository.calls.size() == 8; }));
    EXPECT_EQ(calledIds(), ids.mid(0, 8));
    EXPECT_EQ(model->bulkProgress()->settled, 4);
    h.repository.holdWrites = false;
    h.repository.release();
    runSync(std::move(ten));
    EXPECT_EQ(model->toast(), QStringLiteral("10개를 긴급으로 바꿨어요"));
    EXPECT_EQ(h.repository.fetchCount, fetches + 1);
    EXPECT_TRUE(model->inFlight().isEmpty());
}

TEST_F(PlanBulk, FailuresStaySelectedInSelectionOrderAndRetryRunsOnlyThem)
{
    load(todos(5));
    const QList<QUuid> ids = select(5);
    const auto error = std::make_exception_ptr(HttpError(500, {}));
    h.repository.failures = {nullptr, error, nullptr, error, nullptr};
    runSync(model->runBulkOnSelection(PlanBulkAction::complete()));
    ASSERT_TRUE(model->bulkFailure());
    EXPECT_EQ(model->bulkFailure()->total, 5);
    EXPECT_EQ(model->bulkFailure()->failedIds, (QList<QUuid>{ids[1], ids[3]}));
    EXPECT_EQ(model->selection(), (QSet<QUuid>{ids[1], ids[3]}));
    EXPECT_TRUE(model->isSelecting());
    EXPECT_EQ(model->toast(), QStringLiteral("5개 중 2개는 저장하지 못했어요"));

    h.repository.calls.clear();
    runSync(model->retryFailedBulk());
    EXPECT_EQ(calledIds(), (QList<QUuid>{ids[1], ids[3]}));
    EXPECT_EQ(model->toast(), QStringLiteral("2개를 완료했어요"));
    EXPECT_FALSE(model->bulkFailure());
    EXPECT_FALSE(model->isSelecting());
}

TEST_F(PlanBulk, LostSignInFailsTheRestUnsentAndTheNoticeSurvivesTheReload)
{
    load(todos(10));
    const QList<QUuid> ids = select(10);
    int lastSettled = 0;
    QObject::connect(model.get(), &PlanViewModel::bulkChanged, [&] {
        if (model->bulkProgress()) lastSettled = model->bulkProgress()->settled;
    });
    h.repository.failures = {nullptr, std::make_exception_ptr(HttpError(401, {}))};
    runSync(model->runBulkOnSelection(PlanBulkAction::complete()));
    EXPECT_EQ(h.repository.calls.size(), 2);
    EXPECT_EQ(lastSettled, 2);
    EXPECT_EQ(model->bulkFailure()->failedIds, ids.mid(1));
    EXPECT_EQ(model->sessionNotice(), PlanViewModel::sessionLostText);
    EXPECT_TRUE(model->inFlight().isEmpty());
}

TEST_F(PlanBulk, SignOutDuringARunEndsItSilently)
{
    load(todos(3));
    select(3);
    h.repository.holdWrites = true;
    auto run = model->runBulkOnSelection(PlanBulkAction::complete());
    h.session.signedIn = false;
    NotificationCenter::instance().post(Notifications::signedOut);
    const int fetches = h.repository.fetchCount;
    h.repository.release();
    runSync(std::move(run));
    EXPECT_EQ(model->toast(), std::nullopt);
    EXPECT_FALSE(model->bulkFailure());
    EXPECT_FALSE(model->bulkProgress());
    EXPECT_EQ(h.repository.fetchCount, fetches);
}

TEST_F(PlanBulk, GoneRowsLeaveUncountedAndADeleteWaitsForTheBackend)
{
    load(todos(3));
    const QList<QUuid> ids = select(3);
    h.repository.rows.clear(); // deleted on the phone meanwhile
    runSync(model->runBulkOnSelection(PlanBulkAction::remove()));
    EXPECT_EQ(model->toast(), PlanViewModel::goneText);
    EXPECT_FALSE(model->isSelecting());
    EXPECT_TRUE(model->todos().isEmpty());

    load(todos(2));
    const QList<QUuid> two = select(2);
    h.repository.failures = {std::make_exception_ptr(HttpError(500, {}))};
    runSync(model->runBulkOnSelection(PlanBulkAction::remove()));
    EXPECT_EQ(model->todos().size(), 1); // the failed delete keeps its row
    EXPECT_EQ(model->todos().first().id, two[0]);
    EXPECT_EQ(model->toast(), QStringLiteral("2개 중 1개는 지우지 못했어요"));
}

TEST_F(PlanBulk, DueChangesSkipPhoneRemindersAndARetryKeepsTheDate)
{
    QList<Todo> rows = todos(5);
    rows[1].dueDate = bulkKst(20, 9, 0);
    rows[1].reminderOffset = QStringLiteral("1h");
    rows[3].dueDate = bulkKst(20, 9, 0);
    rows[3].reminderOffset = QStringLiteral("1h");
    load(rows);
    select(5);
    const auto error = std::make_exception_ptr(HttpError(500, {}));
    h.repository.failures = {error};
    runSync(model->setDueForSelection({DueKind::Tomorrow, {}}));
    EXPECT_EQ(h.repository.calls.size(), 3);
    for (const auto& call : h.repository.calls) EXPECT_EQ(call.value, bulkKst(16, 23, 59).toUTC().toString(Qt::ISODate));
    EXPECT_EQ(model->toast(), QStringLiteral("5개 중 2개는 알림이 걸려 있어 마감을 바꾸지 못했어요"));
    ASSERT_TRUE(model->bulkFailure());

    // The next day the retry writes the date of the first run.
    h.repository.calls.clear();
    h.clock.advanceMs(24 * 3600 * 1000);
    runSync(model->tick(h.clock.now()));
    runSync(model->retryFailedBulk());
    ASSERT_EQ(h.repository.calls.size(), 1);
    EXPECT_EQ(h.repository.calls[0].value, bulkKst(16, 23, 59).toUTC().toString(Qt::ISODate));

    // Only reminder-bound to-dos selected: nothing is sent.
    h.repository.calls.clear();
    model->setIsSelecting(true);
    model->clearSelection();
    model->toggleSelection(rows[1].id);
    model->toggleSelection(rows[3].id);
    runSync(model->setDueForSelection({DueKind::Clear, {}}));
    EXPECT_TRUE(h.repository.calls.isEmpty());
    EXPECT_EQ(model->toast(), QStringLiteral("2개 중 2개는 알림이 걸려 있어 마감을 바꾸지 못했어요"));
}

TEST_F(PlanBulk, SelectionFollowsWhatIsVisible)
{
    QList<Todo> rows = todos(3);
    rows[2].isCompleted = true;
    load(rows);
    model->toggleSelection(rows[0].id); // not selecting yet
    EXPECT_EQ(model->selectionCount(), 0);
    model->setIsSelecting(true);
    model->selectAllVisible();
    EXPECT_EQ(model->selectionCount(), 2);
    model->setIsCompletedExpanded(true);
    model->selectAllVisible();
    EXPECT_EQ(model->selectionCount(), 3);
    model->setHidesCompleted(true);
    EXPECT_EQ(model->selection(), (QSet<QUuid>{rows[0].id, rows[1].id}));
    model->setHidesCompleted(false);
    EXPECT_EQ(model->selectionCount(), 2);
    model->requestBulkDelete();
    EXPECT_TRUE(model->isConfirmingBulkDelete());
    model->setViewMode(PlanViewModel::PlanViewMode::Board);
    EXPECT_FALSE(model->isSelecting());
    EXPECT_EQ(model->selectionCount(), 0);
}

TEST_F(PlanBulk, FocusForASelectionPutsAllInThenTakesAllOut)
{
    QList<Todo> rows = todos(3);
    rows[1].isActive = true;
    rows[1].position = 1;
    load(rows);
    select(3);
    runSync(model->toggleFocusForSelection());
    EXPECT_EQ(h.repository.calls.size(), 2); // the one already in focus is left alone
    for (const Todo& t : model->todos()) EXPECT_TRUE(t.isActive);
    EXPECT_EQ(model->selectionCount(), 3);
    h.repository.calls.clear();
    runSync(model->toggleFocusForSelection());
    EXPECT_EQ(h.repository.calls.size(), 3);
    for (const Todo& t : model->todos()) EXPECT_FALSE(t.isActive);
}
