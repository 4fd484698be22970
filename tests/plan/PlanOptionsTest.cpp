#include "PlanFakes.h"
#include "RunSync.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

Goal goal(QUuid id, const QString& title)
{
    Goal g;
    g.id = id;
    g.title = title;
    return g;
}

} // namespace

TEST(PlanOptions, CategoriesClearAStaleFilterAndNeedASignIn)
{
    PlanHarness h;
    Todo work = makeTodo("회사");
    work.category = QStringLiteral("업무");
    h.repository.rows = {work, makeTodo("그냥")};
    auto model = h.makeModel();
    runSync(model->refresh(PlanRefreshTrigger::Appeared));
    model->setSelectedCategory(QStringLiteral("업무"));
    EXPECT_EQ(titlesOf(model->state().value()->remaining), (QStringList{"회사"}));
    h.categories.names = {QStringLiteral("집")};
    runSync(model->loadCategories());
    EXPECT_EQ(model->categories(), (QStringList{"집"}));
    EXPECT_EQ(model->selectedCategory(), std::nullopt);
    EXPECT_EQ(model->state().value()->remaining.size(), 2);

    h.session.signedIn = false;
    runSync(model->loadCategories());
    EXPECT_TRUE(model->categories().isEmpty());
}

TEST(PlanOptions, GoalTitles_FirstWinsEmptyDroppedFailureKeeps)
{
    PlanHarness h;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    h.goals.goals = {goal(a, "운동"), goal(a, "두 번째"), goal(b, "")};
    auto model = h.makeModel();
    runSync(model->loadGoalTitles());
    EXPECT_EQ(model->goalTitles(), (QHash<QUuid, QString>{{a, "운동"}}));
    h.goals.fails = true;
    runSync(model->loadGoalTitles());
    EXPECT_EQ(model->goalTitles().size(), 1);
}

TEST(PlanOptions, Editor_QueuesTheNewestAndOpensItOnClose)
{
    PlanHarness h;
    auto model = h.makeModel();
    const Todo a = makeTodo("A"), b = makeTodo("B"), c = makeTodo("C");
    model->openEditor(a);
    model->openEditor(a);
    EXPECT_EQ(model->pendingEdit(), std::nullopt);
    model->openEditor(b);
    model->openEditor(c);
    EXPECT_EQ(model->editingTodo(), a);
    EXPECT_EQ(model->pendingEdit(), c);
    Todo saved = a;
    saved.title = QStringLiteral("A 저장됨");
    model->editSheetSaved(saved);
    EXPECT_EQ(model->toast(), QStringLiteral("저장했어요"));
    EXPECT_EQ(model->editingTodo(), c);
    model->closeEditor();
    EXPECT_EQ(model->editingTodo(), std::nullopt);
}

TEST(PlanOptions, ViewModeAndSort_StoredOnlyOnAChange)
{
    PlanHarness h;
    auto model = h.makeModel();
    model->setViewMode(PlanViewModel::PlanViewMode::List);
    model->setSort(TodoListSort::Standard);
    EXPECT_FALSE(h.defaults.contains(QLatin1String(PlanViewModel::viewModeKey)));
    EXPECT_FALSE(h.defaults.contains(QLatin1String(PlanViewModel::sortKey)));
    model->setSort(TodoListSort::Due);
    EXPECT_EQ(h.defaults.text(QLatin1String(PlanViewModel::sortKey)), QStringLiteral("due"));
}
