#include "PlanFakes.h"
#include "RunSync.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;
using PendingWrite = PlanViewModel::PendingWrite;
using DueChoice = PlanViewModel::DueChoice;

namespace {

std::exception_ptr offline()
{
    return std::make_exception_ptr(NetworkError(QNetworkReply::HostNotFoundError));
}

std::exception_ptr gone()
{
    return std::make_exception_ptr(HttpError(406, R"({"code":"PGRST116","message":"no rows"})"));
}

class PlanWrites : public ::testing::Test {
protected:
    PlanHarness h;
    Todo todo = makeTodo("보고서");
    std::unique_ptr<PlanViewModel> model;

    void SetUp() override
    {
        todo.reminderOffset = QStringLiteral("10m");
        h.repository.rows = {todo};
        model = h.makeModel();
        runSync(model->refresh(PlanRefreshTrigger::Appeared));
    }

    Todo local() const
    {
        for (const Todo& t : model->todos())
            if (t.id == todo.id) return t;
        return {};
    }
};

} // namespace

TEST_F(PlanWrites, Success_ShowsTheServerRowAndTheHintOnce)
{
    runSync(model->performWrite(PendingWrite::completed(true), todo));
    EXPECT_TRUE(local().isCompleted);
    EXPECT_TRUE(local().updatedAt.has_value()); // the server's row
    EXPECT_EQ(model->state().value()->remaining.first().isCompleted, true);
    EXPECT_EQ(model->reminderHintTodoId(), todo.id);
    EXPECT_EQ(model->toast(), std::nullopt);
    EXPECT_TRUE(model->inFlight().isEmpty());

    runSync(model->refresh(PlanRefreshTrigger::Requested));
    EXPECT_EQ(model->reminderHintTodoId(), std::nullopt);
    runSync(model->performWrite(PendingWrite::completed(false), local()));
    runSync(model->performWrite(PendingWrite::completed(true), local()));
    EXPECT_EQ(model->reminderHintTodoId(), std::nullopt);
}

// A backend with no phone beside it is this computer's: an outage blames no internet and a row
// gone was deleted by no phone.
TEST_F(PlanWrites, WithoutAPhoneTheWordsForAnOutageAndARowGoneNameNeither)
{
    struct Case {
        bool hasPhone;
        QString offline;
        QString gone;
    };
    for (const Case& c : {Case{true, PlanViewModel::offlineText, PlanViewModel::goneText},
                          Case{false, PlanViewModel::localOfflineText, PlanViewModel::localGoneText}}) {
        SCOPED_TRACE(c.hasPhone);
        h.repository.rows = {todo};
        model = h.makeModel();
        model->setHasPhone(c.hasPhone);
        runSync(model->refresh(PlanRefreshTrigger::Appeared));
        h.repository.failures.push_back(offline());
        runSync(model->performWrite(PendingWrite::completed(true), todo));
        EXPECT_EQ(model->offlineNotice(), c.offline);
        h.repository.failures.push_back(gone());
        runSync(model->performWrite(PendingWrite::completed(false), local()));
        EXPECT_EQ(model->toast(), c.gone);
        EXPECT_FALSE(c.offline.contains(u"인터넷") && !c.hasPhone);
        EXPECT_FALSE(c.gone.contains(u"폰") && !c.hasPhone);
    }
}

TEST_F(PlanWrites, Gone_RemovesTheTodoWithoutAnEntryOrResend)
{
    h.repository.failures.push_back(gone());
    runSync(model->performWrite(PendingWrite::completed(true), todo));
    EXPECT_TRUE(model->todos().isEmpty());
    EXPECT_TRUE(model->state().value()->remaining.isEmpty());
    EXPECT_EQ(model->toast(), PlanViewModel::goneText);
    EXPECT_TRUE(model->failedWrites().isEmpty());
    EXPECT_EQ(h.repository.calls.size(), 1);
    EXPECT_TRUE(h.waits.isEmpty());
}

TEST_F(PlanWrites, ServerError_FourAttemptsThenRollbackToastAndEntry)
{
    for (int i = 0; i < 4; ++i) h.repository.failures.push_back(std::make_exception_ptr(HttpError(503, {})));
    auto write = PendingWrite::toUrgency(TodoUrgency::Urgent);
    runSync(model->performWrite(write, todo));
    EXPECT_EQ(h.repository.calls.size(), 4);
    using std::chrono::milliseconds;
    EXPECT_EQ(h.waits, (QList<milliseconds>{milliseconds(2000), milliseconds(6000), milliseconds(18000)}));
    EXPECT_EQ(local(), todo);
    EXPECT_EQ(model->toast(), QStringLiteral("중요도를 저장하지 못했어요. 되돌렸어요."));
    EXPECT_EQ(model->failedWrites().value(todo.id), write);
    EXPECT_TRUE(model->waitingWrites().isEmpty());

    // "다시 보내기" sends the kept write again and clears the entry.
    runSync(model->retryFailedWriteTask(todo.id));
    EXPECT_EQ(local().urgency, TodoUrgency::Urgent);
    EXPECT_TRUE(model->failedWrites().isEmpty());
    EXPECT_EQ(model->toast(), QStringLiteral("긴급으로 바꿨어요"));
}

TEST_F(PlanWrites, Offline_TickStaysWaitsAndGoesOutWhenTheBackendAnswers)
{
    h.repository.failures.push_back(offline());
    runSync(model->toggleCompleted(todo));
    // Kept at once, with no resend rounds that would hold the row busy: the one pause is the
    // row's stay before it leaves the open list.
    EXPECT_EQ(h.repository.calls.size(), 1);
    EXPECT_EQ(h.waits, QList<std::chrono::milliseconds>{std::chrono::milliseconds(600)});
    EXPECT_TRUE(local().isCompleted);
    EXPECT_TRUE(model->inFlight().isEmpty());
    EXPECT_TRUE(model->failedWrites().isEmpty());
    EXPECT_EQ(model->waitingWrites().value(todo.id).writes, QList<PendingWrite>{PendingWrite::completed(true)});
    EXPECT_EQ(model->offlineNotice(), PlanViewModel::offlineText);
    EXPECT_EQ(model->toast(), QStringLiteral("완료했어요. ") + PlanViewModel::waitingText);
    EXPECT_EQ(model->toastUndoTitle(), PlanViewModel::undoTitle);

    // The resend tick while the backend is still away keeps everything as it is.
    h.repository.failures.push_back(offline());
    runSync(model->sendWaitingWrites());
    EXPECT_EQ(h.repository.calls.size(), 2);
    EXPECT_TRUE(local().isCompleted);
    EXPECT_TRUE(model->waitingWrites().contains(todo.id));
    EXPECT_FALSE(h.repository.rows.first().isCompleted);

    // The backend is back: a reload keeps the tick over the backend's older row and sends it.
    runSync(model->refresh(PlanRefreshTrigger::Requested));
    EXPECT_TRUE(h.repository.rows.first().isCompleted);
    EXPECT_TRUE(local().isCompleted);
    EXPECT_TRUE(model->waitingWrites().isEmpty());
    EXPECT_EQ(model->offlineNotice(), std::nullopt);
    EXPECT_EQ(model->state().value()->completed.size(), 1);
}

TEST_F(PlanWrites, Waiting_LaterChangesGoOutInOrderOnTheResendOrARetry)
{
    struct Case {
        const char* name;
        bool byRetry; // "연결되면 보내요" on the row rather than the timer
    };
    for (const Case c : {Case{"timer", false}, Case{"retry", true}}) {
        SCOPED_TRACE(c.name);
        PlanHarness fresh;
        Todo row = makeTodo("보고서");
        fresh.repository.rows = {row};
        auto m = fresh.makeModel();
        runSync(m->refresh(PlanRefreshTrigger::Appeared));
        fresh.repository.failures = {offline(), offline(), offline()};
        runSync(m->performWrite(PendingWrite::toUrgency(TodoUrgency::Important), row));
        runSync(m->performWrite(PendingWrite::completed(true), m->todos().first()));
        runSync(m->performWrite(PendingWrite::toUrgency(TodoUrgency::Urgent), m->todos().first()));
        // The last change of a kind replaces the earlier one; the order made is kept.
        EXPECT_EQ(m->waitingWrites().value(row.id).writes,
                  (QList<PendingWrite>{PendingWrite::completed(true), PendingWrite::toUrgency(TodoUrgency::Urgent)}));
        fresh.repository.calls.clear();
        if (c.byRetry)
            runSync(m->retryFailedWriteTask(row.id));
        else
            runSync(m->sendWaitingWrites());
        ASSERT_EQ(fresh.repository.calls.size(), 2);
        EXPECT_EQ(fresh.repository.calls[0].name, QStringLiteral("setCompleted"));
        EXPECT_EQ(fresh.repository.calls[1].name, QStringLiteral("setUrgency"));
        EXPECT_TRUE(fresh.repository.rows.first().isCompleted);
        EXPECT_EQ(fresh.repository.rows.first().urgency, TodoUrgency::Urgent);
        EXPECT_TRUE(m->waitingWrites().isEmpty());
        EXPECT_EQ(m->offlineNotice(), std::nullopt);
    }
}

TEST_F(PlanWrites, Waiting_RefusedOnReturn_ShowsTheBackendRowAndOffersTheResend)
{
    h.repository.failures.push_back(offline());
    runSync(model->performWrite(PendingWrite::toUrgency(TodoUrgency::Urgent), todo));
    EXPECT_EQ(local().urgency, TodoUrgency::Urgent);
    h.repository.failures.push_back(std::make_exception_ptr(HttpError(400, {})));
    runSync(model->sendWaitingWrites());
    EXPECT_EQ(local(), todo);
    EXPECT_TRUE(model->waitingWrites().isEmpty());
    EXPECT_EQ(model->failedWrites().value(todo.id), PendingWrite::toUrgency(TodoUrgency::Urgent));
    EXPECT_EQ(model->toast(), QStringLiteral("중요도를 저장하지 못했어요. 되돌렸어요."));
}

TEST_F(PlanWrites, OfflineNotice_GoesWhenAWriteGetsThrough)
{
    // A reload that could not reach the backend, then a change that could.
    h.repository.failures.push_back(offline());
    runSync(model->refresh(PlanRefreshTrigger::Requested));
    EXPECT_EQ(model->offlineNotice(), PlanViewModel::offlineText);
    runSync(model->performWrite(PendingWrite::toUrgency(TodoUrgency::Urgent), todo));
    EXPECT_EQ(model->offlineNotice(), std::nullopt);
}

TEST_F(PlanWrites, SessionLost_NoResendNoticeNoToastEntryKept)
{
    model->setToast(QStringLiteral("이전 알림"));
    h.repository.failures.push_back(std::make_exception_ptr(HttpError(401, {})));
    runSync(model->performWrite(PendingWrite::active(true, false, 1.0), todo));
    EXPECT_EQ(h.repository.calls.size(), 1);
    EXPECT_EQ(model->sessionNotice(), PlanViewModel::sessionLostText);
    EXPECT_EQ(model->toast(), std::nullopt);
    EXPECT_FALSE(local().isActive);
    EXPECT_TRUE(model->failedWrites().contains(todo.id));
}

TEST_F(PlanWrites, SecondWriteWhileInFlight_IsDropped)
{
    h.repository.holdWrites = true;
    auto first = model->performWrite(PendingWrite::completed(true), todo);
    EXPECT_TRUE(local().isCompleted); // shown at once
    runSync(model->performWrite(PendingWrite::completed(false), local()));
    EXPECT_EQ(h.repository.calls.size(), 1);
    h.repository.release();
    runSync(std::move(first));
    EXPECT_TRUE(local().isCompleted);
}

TEST_F(PlanWrites, Messages_PerKind)
{
    struct Case {
        PendingWrite write;
        std::optional<QString> success;
        QString rollback;
    };
    const Case cases[] = {
        {PendingWrite::completed(true), {}, "완료 표시를 저장하지 못했어요. 되돌렸어요."},
        {PendingWrite::toUrgency(TodoUrgency::Important), "중요로 바꿨어요", "중요도를 저장하지 못했어요. 되돌렸어요."},
        {PendingWrite::toUrgency(std::nullopt), "중요도를 지웠어요", "중요도를 저장하지 못했어요. 되돌렸어요."},
        {PendingWrite::due({DueChoice::Kind::At, QDateTime::currentDateTimeUtc()}, QDateTime::currentDateTimeUtc()), {},
         "마감을 저장하지 못했어요. 되돌렸어요."},
        {PendingWrite::due({DueChoice::Kind::Today, {}}, QDateTime::currentDateTimeUtc()), "오늘 마감으로 바꿨어요",
         "마감을 저장하지 못했어요. 되돌렸어요."},
        {PendingWrite::due({DueChoice::Kind::Tomorrow, {}}, QDateTime::currentDateTimeUtc()), "내일 마감으로 바꿨어요",
         "마감을 저장하지 못했어요. 되돌렸어요."},
        {PendingWrite::due({DueChoice::Kind::Clear, {}}, std::nullopt), "마감을 지웠어요", "마감을 저장하지 못했어요. 되돌렸어요."},
        {PendingWrite::active(true, true, {}), "카테고리에서 빼고 지금 집중에 넣었어요",
         "지금 집중 표시를 저장하지 못했어요. 되돌렸어요."},
        {PendingWrite::active(true, false, {}), "지금 집중에 넣었어요", "지금 집중 표시를 저장하지 못했어요. 되돌렸어요."},
        {PendingWrite::active(false, false, {}), "지금 집중에서 뺐어요", "지금 집중 표시를 저장하지 못했어요. 되돌렸어요."},
        {PendingWrite::toStatus(TodoTriageStatus::Someday), {}, "옮기지 못했어요. 되돌렸어요."},
        {PendingWrite::toCategory(QStringLiteral("업무")), {}, "카테고리를 저장하지 못했어요. 되돌렸어요."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.write.successMessage(), c.success);
        EXPECT_EQ(c.write.rollbackMessage(), c.rollback);
    }
}

TEST_F(PlanWrites, FocusWithClearCategory_ClearsTheCategoryAtOnce)
{
    Todo categorised = todo;
    categorised.category = QStringLiteral("업무");
    model->replaceTodo(categorised);
    h.repository.holdWrites = true;
    auto write = model->performWrite(PendingWrite::active(true, true, std::nullopt), categorised);
    EXPECT_EQ(local().category, std::nullopt);
    EXPECT_TRUE(local().isActive);
    h.repository.release();
    runSync(std::move(write));
    EXPECT_EQ(model->toast(), QStringLiteral("카테고리에서 빼고 지금 집중에 넣었어요"));
}

TEST(PlanWritesUnloaded, ChangesTheListOnly)
{
    PlanHarness h;
    Todo todo = makeTodo("할일");
    h.repository.rows = {todo};
    auto model = h.makeModel();
    model->mergeFetched({todo});
    runSync(model->performWrite(PendingWrite::completed(true), todo));
    EXPECT_TRUE(model->todos().first().isCompleted);
    EXPECT_TRUE(model->state().isLoading());
}
