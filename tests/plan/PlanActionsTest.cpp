#include "PlanFakes.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;
using DueChoice = PlanViewModel::DueChoice;
using Call = ScriptedTodoRepository::Call;

namespace {

QDateTime kst(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone(9 * 3600));
}

class PlanActions : public PlanFixture {};

} // namespace

TEST(PlanDueChoices, EndOfTheKoreanDay)
{
    const ScopedTimeZone zone("America/New_York");
    EXPECT_EQ(PlanViewModel::dueDate({DueChoice::Kind::Today, {}}, kst(15, 15, 0)), kst(15, 23, 59));
    EXPECT_EQ(PlanViewModel::dueDate({DueChoice::Kind::Tomorrow, {}}, kst(15, 15, 0)), kst(16, 23, 59));
    EXPECT_EQ(PlanViewModel::dueDate({DueChoice::Kind::Today, {}}, kst(16, 0, 30)), kst(16, 23, 59));
    EXPECT_EQ(PlanViewModel::dueDate({DueChoice::Kind::Clear, {}}, kst(15, 15, 0)), std::nullopt);
    EXPECT_EQ(PlanViewModel::dueDate({DueChoice::Kind::At, kst(20, 9, 10)}, kst(15, 15, 0)), kst(20, 9, 10));
}

TEST_F(PlanActions, PhoneReminder_RefusesEveryDueChoiceIncludingClear)
{
    Todo reminded = makeTodo("알림");
    reminded.dueDate = kst(15, 18, 0);
    reminded.reminderOffset = QStringLiteral("1h");
    Todo noDue = makeTodo("마감 없음");
    noDue.reminderOffset = QStringLiteral("1h");
    load({reminded, noDue});
    for (const auto kind : {DueChoice::Kind::Today, DueChoice::Kind::Tomorrow, DueChoice::Kind::Clear}) {
        runSync(model->setDue({kind, {}}, reminded));
        EXPECT_EQ(model->toast(), QStringLiteral("알림이 걸려 있어 마감은 폰에서 바꿔주세요."));
    }
    EXPECT_TRUE(h.repository.calls.isEmpty());
    runSync(model->setDue({DueChoice::Kind::Today, {}}, noDue));
    EXPECT_EQ(local(noDue.id).dueDate, kst(15, 23, 59));
    EXPECT_EQ(model->toast(), QStringLiteral("오늘 마감으로 바꿨어요"));
}

TEST_F(PlanActions, PhoneReminder_WithoutAPhoneEveryDueChoiceIsTaken)
{
    Todo reminded = makeTodo("알림");
    reminded.dueDate = kst(15, 18, 0);
    reminded.reminderOffset = QStringLiteral("1h");
    load({reminded});
    model->setHasPhone(false);
    EXPECT_FALSE(model->isDueLockedByReminder(reminded));
    runSync(model->setDue({DueChoice::Kind::Tomorrow, {}}, reminded));
    EXPECT_EQ(local(reminded.id).dueDate, kst(16, 23, 59));
    EXPECT_EQ(model->toast(), QStringLiteral("내일 마감으로 바꿨어요"));
    runSync(model->setDue({DueChoice::Kind::Clear, {}}, reminded));
    EXPECT_EQ(local(reminded.id).dueDate, std::nullopt);
}

TEST_F(PlanActions, Completion_ReducedMotionLeavesTheOpenListAtOnce)
{
    h.accessibility.setReduceMotion(true);
    Todo t = makeTodo("할일");
    load({t});
    runSync(model->toggleCompleted(t));
    EXPECT_TRUE(h.waits.isEmpty());
    EXPECT_TRUE(model->pendingCompletionIds().isEmpty());
    EXPECT_EQ(titlesOf(model->state().value()->completed), (QStringList{"할일"}));
}

TEST_F(PlanActions, Completion_UndoRecordToastAndAPauseBeforeTheRowMoves)
{
    Todo t = makeTodo("할일");
    load({t});
    runSync(model->toggleCompleted(t));
    EXPECT_EQ(model->undoableCompletion(), t);
    EXPECT_EQ(model->toast(), QStringLiteral("완료했어요"));
    EXPECT_EQ(h.waits, (QList<std::chrono::milliseconds>{std::chrono::milliseconds(600)}));
    EXPECT_TRUE(model->pendingCompletionIds().isEmpty());
    EXPECT_EQ(titlesOf(model->state().value()->completed), (QStringList{"할일"}));

    model->setToast(std::nullopt);
    runSync(model->toggleCompleted(local(t.id)));
    EXPECT_EQ(model->toast(), std::nullopt); // reopening leaves no undo and no toast
    EXPECT_EQ(model->undoableCompletion(), t);
}

TEST_F(PlanActions, FailedCompletion_LeavesNoPendingMarkAndNoUndo)
{
    Todo t = makeTodo("할일");
    load({t});
    h.repository.failures.push_back(std::make_exception_ptr(HttpError(401, {})));
    runSync(model->toggleCompleted(t));
    EXPECT_TRUE(model->pendingCompletionIds().isEmpty());
    EXPECT_EQ(model->undoableCompletion(), std::nullopt);
    EXPECT_FALSE(local(t.id).isCompleted);
}

TEST_F(PlanActions, Delete_WaitsForTheBackendAndRefusesInFlight)
{
    Todo t = makeTodo("지울 것");
    load({t});
    h.repository.failures.push_back(std::make_exception_ptr(HttpError(500, {})));
    runSync(model->deleteTodo(t));
    EXPECT_EQ(model->todos().size(), 1);
    EXPECT_EQ(model->toast(), QStringLiteral("지우지 못했어요. 잠시 후 다시 시도해 주세요."));
    model->requestDelete(t);
    EXPECT_EQ(model->deleteRequest(), t);
    runSync(model->deleteTodo(t));
    EXPECT_EQ(model->deleteRequest(), std::nullopt);
    EXPECT_TRUE(model->todos().isEmpty());
    EXPECT_EQ(model->toast(), QStringLiteral("할일을 지웠어요"));

    Todo busy = makeTodo("보내는 중");
    load({busy});
    h.repository.holdWrites = true;
    auto write = model->toggleFocus(busy);
    model->requestDelete(busy);
    EXPECT_EQ(model->deleteRequest(), std::nullopt);
    h.repository.release();
    runSync(std::move(write));
}

TEST_F(PlanActions, FocusToggle_NextPositionAndTheCategoryLeaves)
{
    Todo member = makeTodo("기존 집중");
    member.isActive = true;
    member.position = 4;
    Todo categorised = makeTodo("분류됨");
    categorised.category = QStringLiteral("업무");
    load({member, categorised});
    runSync(model->toggleFocus(categorised));
    EXPECT_TRUE(local(categorised.id).isActive);
    EXPECT_EQ(local(categorised.id).position, 5.0);
    EXPECT_EQ(local(categorised.id).category, std::nullopt);
    EXPECT_EQ(titlesOf(model->state().value()->focus), (QStringList{"기존 집중", "분류됨"}));
}

TEST_F(PlanActions, MoveFocus_ClampsSkipsNoOpsAndRestoresOnlyItsPositions)
{
    QList<Todo> rows;
    for (int i = 0; i < 3; ++i) {
        Todo t = makeTodo(QStringLiteral("집중 %1").arg(i + 1));
        t.isActive = true;
        t.position = i + 1;
        rows.append(t);
    }
    Todo other = makeTodo("다른 할일");
    rows.append(other);
    load(rows);
    runSync(model->moveFocus(rows[1], 1));
    runSync(model->moveFocus(rows[0], -5)); // already at the top
    EXPECT_TRUE(h.repository.calls.isEmpty());

    runSync(model->moveFocus(rows[0], 10));
    EXPECT_EQ(titlesOf(model->state().value()->focus), (QStringList{"집중 2", "집중 3", "집중 1"}));
    EXPECT_EQ(h.repository.calls.size(), 3);

    // Back to the top; the second of three writes fails while another to-do was completed meanwhile.
    h.repository.calls.clear();
    h.repository.holdWrites = true;
    auto move = model->moveFocus(local(rows[0].id), 0);
    EXPECT_EQ(titlesOf(model->state().value()->focus), (QStringList{"집중 1", "집중 2", "집중 3"}));
    model->mutateLocally(other.id, [](Todo& t) { t.isCompleted = true; });
    h.repository.holdWrites = false;
    h.repository.failures.push_back(nullptr);
    h.repository.failures.push_back(std::make_exception_ptr(HttpError(500, {})));
    h.repository.release();
    runSync(std::move(move));
    EXPECT_EQ(h.repository.calls.size(), 2);
    EXPECT_EQ(titlesOf(model->state().value()->focus), (QStringList{"집중 2", "집중 3", "집중 1"}));
    EXPECT_TRUE(local(other.id).isCompleted);
    EXPECT_EQ(model->toast(), QStringLiteral("순서를 저장하지 못했어요. 되돌렸어요."));
}

TEST_F(PlanActions, QuickAdd_BlankNothingTwiceOneAndFailureKeepsTheText)
{
    load({});
    model->setDraftTitle(QStringLiteral(" \n "));
    runSync(model->submitQuickAdd());
    EXPECT_TRUE(h.repository.calls.isEmpty());

    model->setDraftTitle(QStringLiteral("  장보기 "));
    h.repository.holdWrites = true;
    auto first = model->submitQuickAdd();
    runSync(model->submitQuickAdd());
    h.repository.release();
    runSync(std::move(first));
    EXPECT_EQ(h.repository.calls, (QList<Call>{{"create", {}, "장보기"}}));
    EXPECT_EQ(model->draftTitle(), QString());
    EXPECT_EQ(titlesOf(model->state().value()->remaining), (QStringList{"장보기"}));
    EXPECT_EQ(model->toast(), QStringLiteral("할일을 추가했어요"));

    h.repository.holdWrites = false;
    model->setDraftTitle(QStringLiteral("다시"));
    h.repository.failures.push_back(std::make_exception_ptr(NetworkError(QNetworkReply::TimeoutError)));
    runSync(model->submitQuickAdd());
    EXPECT_EQ(model->draftTitle(), QStringLiteral("다시"));
    EXPECT_EQ(model->toast(), QStringLiteral("못 보냈어요. 다시 Enter 눌러 주세요."));
    EXPECT_FALSE(model->isAdding());
}
