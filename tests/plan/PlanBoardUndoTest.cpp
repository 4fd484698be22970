#include "PlanFakes.h"
#include "RunSync.h"

#include "core/UuidText.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;
using PendingWrite = PlanViewModel::PendingWrite;
using Call = ScriptedTodoRepository::Call;

namespace {

class PlanBoard : public PlanFixture {
protected:
    static QStringList columnTitles(const QList<PlanBoardColumn>& columns)
    {
        QStringList out;
        for (const auto& c : columns) out << c.title;
        return out;
    }
};

} // namespace

TEST_F(PlanBoard, Columns_EmptyBoardHasThree)
{
    load({});
    EXPECT_EQ(columnTitles(model->boardColumns()), (QStringList{"지금 집중", "미지정", "완료"}));
}

TEST_F(PlanBoard, Columns_CategoriesListedThenCarriedSortedPendingCompletionStaysOpen)
{
    Todo work = makeTodo("회사 일");
    work.category = QStringLiteral("업무");
    Todo zeta = makeTodo("z");
    zeta.category = QStringLiteral("취미");
    Todo alpha = makeTodo("a");
    alpha.category = QStringLiteral("건강");
    Todo focus = makeTodo("집중");
    focus.isActive = true;
    focus.category = QStringLiteral("업무");
    Todo justDone = makeTodo("방금 끝냄");
    Todo someday = makeTodo("나중에");
    someday.status = QStringLiteral("someday");
    load({work, zeta, alpha, focus, justDone, someday});
    model->setCategories({QStringLiteral("업무"), QStringLiteral("빈 칸")});
    runSync(model->performWrite(PendingWrite::completed(true), justDone));
    model->setPendingCompletionIds({justDone.id});

    const auto columns = model->boardColumns();
    EXPECT_EQ(columnTitles(columns), (QStringList{"지금 집중", "업무", "빈 칸", "건강", "취미", "미지정", "완료"}));
    EXPECT_EQ(titlesOf(columns[0].todos), (QStringList{"집중"}));
    EXPECT_EQ(titlesOf(columns[1].todos), (QStringList{"회사 일"}));
    EXPECT_TRUE(columns[2].todos.isEmpty());
    EXPECT_EQ(titlesOf(columns[5].todos), (QStringList{"방금 끝냄"}));
    EXPECT_TRUE(columns[6].todos.isEmpty());
    EXPECT_EQ(columns[5].category, std::nullopt);

    model->setHiddenColumnNames({QStringLiteral("업무"), QStringLiteral("옛 이름"), QStringLiteral("미지정")});
    EXPECT_EQ(columnTitles(model->boardColumns()), (QStringList{"지금 집중", "빈 칸", "건강", "취미", "미지정", "완료"}));
    EXPECT_EQ(model->hiddenColumnSummaries(),
              (QList<HiddenColumnSummary>{{"업무", 1}, {"미지정", 0}, {"옛 이름", 0}}));
}

TEST_F(PlanBoard, ColumnMove_FailureRestoresTheOrder)
{
    load({});
    model->setCategories({"a", "b", "c"});
    EXPECT_FALSE(model->canMoveCategory("a", -1));
    EXPECT_FALSE(model->canMoveCategory("c", 1));
    EXPECT_FALSE(model->canMoveCategory("미지정", 1));
    runSync(model->moveCategory("a", 1));
    EXPECT_EQ(model->categories(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(h.repository.calls.last(), (Call{"reorderCategories", {}, "b,a,c"}));
    h.repository.failures.push_back(std::make_exception_ptr(HttpError(500, {})));
    runSync(model->moveCategory("c", -1));
    EXPECT_EQ(model->categories(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(model->toast(), QStringLiteral("칸 순서를 저장하지 못했어요"));
}

TEST_F(PlanBoard, Rename_TextsNoOpHiddenAndFilterFollow)
{
    load({});
    model->setCategories({"A", "C"});
    model->setHiddenColumnNames({"A"});
    model->setSelectedCategory(QStringLiteral("A"));
    model->setRenamingColumn(QStringLiteral("A"));
    runSync(model->renameCategory("A", "  A "));
    EXPECT_TRUE(h.repository.calls.isEmpty());
    EXPECT_EQ(model->renamingColumn(), std::nullopt);

    h.repository.renamedCount = 3;
    runSync(model->renameCategory("A", " B "));
    EXPECT_EQ(h.repository.calls.last(), (Call{"renameCategory", {}, "A→B"}));
    EXPECT_EQ(model->toast(), QStringLiteral("「B」로 바꿨어요 · 할일 3개"));
    EXPECT_EQ(model->hiddenColumnNames(), (QSet<QString>{"B"}));
    EXPECT_EQ(h.defaults.textList(QLatin1String(PlanViewModel::hiddenColumnsKey)), (QStringList{"B"}));
    EXPECT_EQ(model->selectedCategory(), QStringLiteral("B"));
    EXPECT_EQ(model->categories(), (QStringList{"B", "C"}));
    EXPECT_EQ(h.repository.fetchCount, 2);

    h.repository.renamedCount = 0;
    runSync(model->renameCategory("B", "C"));
    EXPECT_EQ(model->toast(), QStringLiteral("「C」로 바꿨어요"));
    EXPECT_EQ(model->categories(), (QStringList{"C"}));

    h.repository.failures.push_back(std::make_exception_ptr(HttpError(400, R"({"message":"이미 있어요"})")));
    runSync(model->renameCategory("C", "D"));
    EXPECT_EQ(model->toast(), QStringLiteral("이미 있어요"));
    h.repository.failures.push_back(std::make_exception_ptr(HttpError(500, {})));
    runSync(model->renameCategory("C", "D"));
    EXPECT_EQ(model->toast(), QStringLiteral("칸 이름을 바꾸지 못했어요. 잠시 후 다시 해 주세요."));
}

TEST_F(PlanBoard, FocusDrop_LeavesFocusThenWritesTheCategory)
{
    Todo focus = makeTodo("집중");
    focus.isActive = true;
    Todo plainFocus = makeTodo("카테고리 없는 집중");
    plainFocus.isActive = true;
    load({focus, plainFocus});
    runSync(model->moveToCategory(focus, QStringLiteral("업무")));
    EXPECT_EQ(h.repository.calls, (QList<Call>{{"setActive", focus.id, "false"}, {"setCategory", focus.id, "업무"}}));
    h.repository.calls.clear();
    runSync(model->moveToCategory(plainFocus, std::nullopt));
    EXPECT_EQ(h.repository.calls, (QList<Call>{{"setActive", plainFocus.id, "false"}}));
    h.repository.calls.clear();
    runSync(model->moveToCategory(local(focus.id), QStringLiteral("업무")));
    EXPECT_TRUE(h.repository.calls.isEmpty());
}

TEST_F(PlanBoard, MoveWritesAndSentences)
{
    Todo done = makeTodo("끝");
    done.isCompleted = true;
    done.status = QStringLiteral("someday");
    using W = PlanBoardMove::Write;
    EXPECT_EQ(PlanBoardMove::writes(done, TodoTriageStatus::Active),
              (QList<W>{W::toCompleted(false), W::toStatus(TodoTriageStatus::Active)}));
    EXPECT_TRUE(PlanBoardMove::writes(makeTodo("열림"), TodoTriageStatus::Active).isEmpty());
    Todo odd = makeTodo("이상한 상태");
    odd.status = QStringLiteral("later");
    EXPECT_EQ(PlanBoardMove::writes(odd, TodoTriageStatus::Active), (QList<W>{W::toStatus(TodoTriageStatus::Active)}));
    EXPECT_TRUE(PlanBoardMove::writes(done, std::nullopt).isEmpty());
    EXPECT_EQ(PlanBoardMove::message(TodoTriageStatus::Released, 3), QStringLiteral("3개를 덜어냈어요 · 안 함에 담겼어요"));
    EXPECT_EQ(PlanBoardMove::message(std::nullopt, 12), QStringLiteral("12개를 완료했어요"));
}

TEST_F(PlanBoard, Undo_OnlyForItsOwnToast)
{
    Todo t = makeTodo("할일");
    load({t});
    EXPECT_EQ(model->toastUndoTitle(), std::nullopt);
    model->announceMove({{t.id, t}}, TodoTriageStatus::Someday);
    EXPECT_EQ(model->toast(), QStringLiteral("나중에로 옮겨뒀어요"));
    EXPECT_EQ(model->toastUndoTitle(), QStringLiteral("되돌리기"));
    model->setToast(QStringLiteral("다른 알림"));
    EXPECT_EQ(model->toastUndoTitle(), std::nullopt);
    model->announceMove({{t.id, t}}, TodoTriageStatus::Active);
    EXPECT_EQ(model->toast(), QStringLiteral("오늘 할 일로 되돌렸어요"));
    EXPECT_EQ(model->undoableMove(), std::nullopt);
    EXPECT_EQ(model->toastUndoTitle(), std::nullopt);
    model->setUndoableCompletion(t);
    model->setToast(QStringLiteral("완료했어요"));
    EXPECT_EQ(model->toastUndoTitle(), QStringLiteral("되돌리기"));
}

TEST_F(PlanBoard, UndoMove_ThreeItemsCompletedFirstAndPartialWhenOneIsGone)
{
    Todo a = makeTodo("a"), b = makeTodo("b"), c = makeTodo("c");
    Todo wasDone = b;
    wasDone.isCompleted = true;
    load({a, b, c});
    QList<PlanViewModel::UndoableMove::Item> items;
    for (const Todo& t : {a, b, c}) {
        model->setStatusLocally(t.id, TodoTriageStatus::Someday);
        items.append({t.id, t.id == b.id ? wasDone : t});
    }
    for (Todo& row : h.repository.rows) row.status = QStringLiteral("someday");
    model->announceMove(items, TodoTriageStatus::Someday);
    EXPECT_EQ(model->toast(), QStringLiteral("3개를 나중에로 옮겨뒀어요"));
    runSync(model->undoLastAction());
    EXPECT_EQ(h.repository.calls, (QList<Call>{{"setStatus", a.id, "active"},
                                                {"setCompleted", b.id, "true"},
                                                {"setStatus", b.id, "active"},
                                                {"setStatus", c.id, "active"}}));
    EXPECT_EQ(model->toast(), QStringLiteral("되돌렸어요"));
    EXPECT_EQ(model->undoableMove(), std::nullopt);
    EXPECT_TRUE(local(b.id).isCompleted);
    EXPECT_EQ(local(c.id).status, QStringLiteral("active"));

    model->announceMove({{a.id, a}, {QUuid::createUuid(), makeTodo("지워진 것")}}, TodoTriageStatus::Released);
    runSync(model->undoLastAction());
    EXPECT_EQ(model->toast(), QStringLiteral("일부는 되돌리지 못했어요. 잠시 후 다시 시도해 주세요."));
}

TEST_F(PlanBoard, UndoCategorize_SkipsWhatTheUserChanged)
{
    Todo auto1 = makeTodo("자동");
    auto1.category = QStringLiteral("업무");
    Todo changed = makeTodo("바뀜");
    changed.category = QStringLiteral("집");
    load({auto1, changed});
    h.defaults.setDictionary(QLatin1String(PlanViewModel::autoCategoryKey),
                             QVariantMap{{canonicalUuidText(auto1.id), QStringLiteral("업무")},
                                         {canonicalUuidText(changed.id), QStringLiteral("업무")}});
    model->setUndoableCategorize(PlanViewModel::UndoableCategorize{QStringLiteral("2개를 분류했어요"), {auto1.id, changed.id}});
    model->setToast(QStringLiteral("2개를 분류했어요"));
    EXPECT_EQ(model->toastUndoTitle(), QStringLiteral("되돌리기"));
    runSync(model->undoLastAction());
    EXPECT_EQ(h.repository.calls, (QList<Call>{{"setCategory", auto1.id, "null"}}));
    EXPECT_EQ(local(auto1.id).category, std::nullopt);
    EXPECT_EQ(local(changed.id).category, QStringLiteral("집"));
    EXPECT_EQ(model->toast(), QStringLiteral("되돌렸어요"));
}

TEST_F(PlanBoard, UndoCompletion_ReopensAndClearsThePendingMark)
{
    Todo t = makeTodo("할일");
    load({t});
    runSync(model->performWrite(PendingWrite::completed(true), t));
    model->setPendingCompletionIds({t.id});
    model->setUndoableCompletion(t);
    model->setToast(QStringLiteral("완료했어요"));
    runSync(model->undoLastAction());
    EXPECT_FALSE(local(t.id).isCompleted);
    EXPECT_TRUE(model->pendingCompletionIds().isEmpty());
    EXPECT_EQ(model->undoableCompletion(), std::nullopt);
}
