#include "PlanFakes.h"
#include "RunSync.h"

#include "core/UuidText.h"
#include "plan/PlanPageModel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// Lets the page's queued rebuild and spawned tasks run.
void drainEvents()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QString upper(const QUuid& id)
{
    return canonicalUuidText(id);
}

// A page over a plan loaded with focus card "집중", category card "장보기" (집), unassigned "빨래"
// and completed "끝난 일"; categories 집 and 회사.
class PlanBoardPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        focus = makeTodo("집중");
        focus.isActive = true;
        focus.position = 1;
        shopping = makeTodo("장보기");
        shopping.category = "집";
        laundry = makeTodo("빨래");
        done = makeTodo("끝난 일");
        done.isCompleted = true;
        h.repository.rows = {focus, shopping, laundry, done};
        h.categories.names = {"집", "회사"};
        plan = h.makeModel();
        runSync(plan->refresh(PlanRefreshTrigger::Appeared));
        runSync(plan->loadCategories());
        page = std::make_unique<PlanPageModel>(*plan, nullptr);
        drainEvents();
    }

    QStringList calls() const
    {
        QStringList out;
        for (const auto& call : h.repository.calls)
            if (call.name != "fetchTodo") out << call.name + " " + call.value;
        return out;
    }

    QStringList columnIds() const
    {
        QStringList out;
        for (const auto& c : page->columns()->columns()) out << c.id;
        return out;
    }

    PlanHarness h;
    Todo focus, shopping, laundry, done;
    std::unique_ptr<PlanViewModel> plan;
    std::unique_ptr<PlanPageModel> page;
};

} // namespace

TEST_F(PlanBoardPage, DropTodos_ResolvesStrictIdsAgainstTheBoard)
{
    struct Case {
        const char* name;
        QStringList texts;
        QString column;
        bool taken;
        QStringList calls;
    };
    const QString unknown = upper(QUuid::createUuid());
    const QList<Case> cases{
        {"two known and one unknown", {upper(laundry.id), unknown, upper(shopping.id)}, "category:회사", true,
         {"setCategory 회사", "setCategory 회사"}},
        {"none known", {unknown, "빨래", "{" + upper(laundry.id) + "}"}, "category:회사", false, {}},
        {"focus card on focus", {upper(focus.id)}, "focus", true, {}},
        {"completed card on completed", {upper(done.id)}, "completed", true, {}},
        {"focus card on unassigned", {upper(focus.id)}, "category:미지정", true, {"setActive false"}},
        {"open card on completed, lower case", {laundry.id.toString(QUuid::WithoutBraces)}, "completed", true,
         {"setCompleted true"}},
        {"open card on focus", {upper(shopping.id)}, "focus", true, {"setActive true"}},
        {"unknown column", {upper(laundry.id)}, "category:없는 칸", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.repository.rows = {focus, shopping, laundry, done};
        runSync(plan->refresh(PlanRefreshTrigger::Requested));
        h.repository.calls.clear();
        EXPECT_EQ(page->dropTodos(c.texts, c.column), c.taken);
        drainEvents();
        EXPECT_EQ(calls(), c.calls);
    }
}

TEST_F(PlanBoardPage, HideAndShow_OnlyNamedCategoriesAndStoredInDefaults)
{
    EXPECT_EQ(columnIds(), (QStringList{"focus", "category:집", "category:회사", "category:미지정", "completed"}));
    for (const char* fixed : {"focus", "completed", "category:미지정"}) page->hideColumn(QString::fromUtf8(fixed));
    EXPECT_TRUE(plan->hiddenColumnNames().isEmpty());

    page->hideColumn("category:집");
    page->hideColumn("category:회사");
    drainEvents();
    EXPECT_EQ(columnIds(), (QStringList{"focus", "category:미지정", "completed"}));
    ASSERT_EQ(page->hiddenColumns()->count(), 2);
    EXPECT_EQ(page->hiddenColumns()->entries()[0], (PlanHiddenColumnsModel::Entry{"집", 1}));
    EXPECT_EQ(page->hiddenColumns()->entries()[1], (PlanHiddenColumnsModel::Entry{"회사", 0}));

    // A new plan model over the same defaults starts with them hidden.
    auto again = h.makeModel();
    EXPECT_EQ(again->hiddenColumnNames(), (QSet<QString>{"집", "회사"}));

    page->showHiddenColumn("집");
    page->showHiddenColumn("없는 이름");
    drainEvents();
    EXPECT_EQ(columnIds(), (QStringList{"focus", "category:집", "category:미지정", "completed"}));
    EXPECT_EQ(h.makeModel()->hiddenColumnNames(), (QSet<QString>{"회사"}));
}

TEST_F(PlanBoardPage, MoveItems_OffAtTheEndsAndForUnlistedNames)
{
    Todo stray = makeTodo("떠돌이");
    stray.category = "기타";
    h.repository.rows = {focus, shopping, laundry, done, stray};
    runSync(plan->refresh(PlanRefreshTrigger::Requested));
    drainEvents();
    QHash<QString, std::pair<bool, bool>> moves;
    for (const auto& c : page->columns()->columns()) moves.insert(c.id, {c.canMoveLeft, c.canMoveRight});
    EXPECT_EQ(moves.value("category:집"), std::make_pair(false, true));
    EXPECT_EQ(moves.value("category:회사"), std::make_pair(true, false));
    EXPECT_EQ(moves.value("category:기타"), std::make_pair(false, false));
    EXPECT_EQ(moves.value("category:미지정"), std::make_pair(false, false));
    EXPECT_EQ(moves.value("focus"), std::make_pair(false, false));

    page->moveColumn("회사", -1);
    drainEvents();
    EXPECT_EQ(plan->categories(), (QStringList{"회사", "집"}));
    EXPECT_EQ(calls().last(), QStringLiteral("reorderCategories 회사,집"));
}

TEST(PlanRename, CanSave)
{
    struct Case {
        QString name;
        bool canSave;
    };
    for (const Case& c : QList<Case>{{"집안일", true}, {"  집안일 \n", true}, {"집", false}, {" 집 ", false},
                                     {"   ", false}, {"", false}, {"집 ", false}}) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(PlanPageModel::canSaveRename("집", c.name), c.canSave);
    }
}

TEST_F(PlanBoardPage, Rename_TrimmedNameSentOnlyWhenItCanBeSaved)
{
    page->beginRename("집");
    EXPECT_EQ(page->renamingColumn(), QStringLiteral("집"));
    page->submitRename(" 집 "); // unchanged: the sheet stays
    drainEvents();
    EXPECT_EQ(page->renamingColumn(), QStringLiteral("집"));
    page->submitRename("  집안일  ");
    drainEvents();
    EXPECT_TRUE(calls().contains(QStringLiteral("renameCategory 집→집안일")));
    EXPECT_EQ(page->renamingColumn(), QString());

    page->beginRename("회사");
    page->cancelRename();
    EXPECT_EQ(page->renamingColumn(), QString());
}

TEST_F(PlanBoardPage, SelectionKeys_EnabledOnlyWithSelectionNoDraftFocusAndNoEditor)
{
    struct Case {
        bool selected;
        bool draftFocused;
        bool editing;
        bool enabled;
    };
    const QList<Case> cases{
        {true, false, false, true},  {false, false, false, false}, {true, true, false, false},
        {true, false, true, false},  {false, true, true, false},
    };
    plan->setIsSelecting(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << c.draftFocused << c.editing);
        plan->clearSelection();
        if (c.selected) page->toggleSelection(upper(laundry.id));
        page->setIsDraftFocused(c.draftFocused);
        if (c.editing) page->open(upper(shopping.id));
        else plan->closeEditor();
        EXPECT_EQ(page->selectionKeysEnabled(), c.enabled);
    }
    // Never over the completed archive.
    plan->closeEditor();
    page->setIsDraftFocused(false);
    page->setShowingCompleted(true);
    EXPECT_FALSE(page->selectionKeysEnabled());
}

TEST_F(PlanBoardPage, BulkDelete_CancelKeepsSelectionConfirmClearsTheFlagFirst)
{
    plan->setIsSelecting(true);
    page->toggleSelection(upper(laundry.id));
    page->toggleSelection(upper(shopping.id));
    page->requestBulkDelete();
    EXPECT_TRUE(plan->isConfirmingBulkDelete());
    page->cancelBulkDelete();
    drainEvents();
    EXPECT_FALSE(plan->isConfirmingBulkDelete());
    EXPECT_EQ(plan->selectionCount(), 2);
    EXPECT_TRUE(calls().isEmpty());

    page->requestBulkDelete();
    bool flagDownWhenRunStarts = false;
    QObject::connect(plan.get(), &PlanViewModel::bulkChanged, [&] {
        if (plan->bulkProgress() && !flagDownWhenRunStarts) flagDownWhenRunStarts = !plan->isConfirmingBulkDelete();
    });
    page->confirmBulkDelete();
    drainEvents();
    EXPECT_TRUE(flagDownWhenRunStarts);
    ASSERT_TRUE(waitUntil([&] { return !plan->bulkProgress(); }));
    EXPECT_EQ(calls(), (QStringList{"deleteTodo ", "deleteTodo "}));
}

TEST_F(PlanBoardPage, ListRowsShowSelection_BoardCardsLeaveItToTheView)
{
    plan->setIsSelecting(true);
    page->toggleSelection(upper(laundry.id));
    drainEvents();
    const auto rows = page->columns()->rowsOf("category:미지정")->rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].properties.value("isSelecting").toBool());
    EXPECT_TRUE(rows[0].properties.value("isSelected").toBool());
    EXPECT_FALSE(page->showsNewTodoButton());
    // The completed column has its cards for the board.
    EXPECT_EQ(page->columns()->rowsOf("completed")->rows().size(), 1);
}

TEST_F(PlanBoardPage, InspectorFocusControl_TheListsCopyWinsAndTheEditedOneWhenItIsOffTheList)
{
    page->open(upper(focus.id));
    EXPECT_EQ(page->inspectorFocusControl(), QVariant(QVariantMap{{"isOn", true}, {"order", 1}}));
    // Taken out of focus on the list (not yet re-sorted) while the form holds the copy it opened.
    h.repository.holdWrites = true;
    page->toggleFocus(upper(focus.id));
    drainEvents();
    ASSERT_TRUE(plan->editingTodo());
    EXPECT_TRUE(plan->editingTodo()->isActive);
    EXPECT_EQ(page->inspectorFocusControl(), QVariant(QVariantMap{{"isOn", false}, {"order", 1}}));
    h.repository.release();
    ASSERT_TRUE(waitUntil([&] { return plan->inFlight().isEmpty(); }));

    // A to-do the list does not show (moved to someday) keeps the switch of its edited copy.
    plan->closeEditor();
    Todo later = makeTodo("언젠가");
    later.status = "someday";
    later.isActive = true;
    h.repository.rows.append(later);
    runSync(plan->refresh(PlanRefreshTrigger::Requested));
    plan->openEditor(later);
    EXPECT_EQ(page->inspectorFocusControl(), QVariant(QVariantMap{{"isOn", true}, {"order", 0}}));
}
