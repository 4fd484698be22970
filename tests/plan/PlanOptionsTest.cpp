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

TEST(PlanOptions, NewestOrDueFirst_ListsOneSectionAcrossCategories)
{
    PlanHarness h;
    Todo work = makeTodo("보고서", 3);
    work.category = QStringLiteral("업무");
    Todo home = makeTodo("설거지", 5);
    home.category = QStringLiteral("집");
    Todo loose = makeTodo("메모 정리", 4);
    Todo focus = makeTodo("지금 할 일", 1);
    focus.isActive = true;
    focus.position = 1;
    h.repository.rows = {work, home, loose, focus};
    h.categories.names = {"업무", "집"};
    auto model = h.makeModel();
    runSync(model->refresh(PlanRefreshTrigger::Appeared));
    runSync(model->loadCategories());

    const auto titlesOf = [](const QList<PlanBoardColumn>& columns) {
        QList<QPair<QString, QStringList>> out;
        for (const PlanBoardColumn& c : columns) {
            QStringList titles;
            for (const Todo& t : c.todos) titles << t.title;
            if (!titles.isEmpty()) out.append({c.id, titles});
        }
        return out;
    };
    using Sections = QList<QPair<QString, QStringList>>;
    // The standard order keeps a section per category.
    EXPECT_EQ(titlesOf(model->listColumns()),
              (Sections{{"focus", {"지금 할 일"}}, {"category:업무", {"보고서"}}, {"category:집", {"설거지"}},
                        {"category:미지정", {"메모 정리"}}}));
    model->setSort(TodoListSort::Newest);
    EXPECT_EQ(titlesOf(model->listColumns()),
              (Sections{{"focus", {"지금 할 일"}}, {PlanViewModel::sortedSectionId, {"설거지", "메모 정리", "보고서"}}}));
    // A chosen category still narrows the one section; the board keeps its columns.
    model->setSelectedCategory(QStringLiteral("업무"));
    EXPECT_EQ(titlesOf(model->listColumns()),
              (Sections{{PlanViewModel::sortedSectionId, {"보고서"}}}));
    EXPECT_EQ(titlesOf(model->boardColumns()).size(), 4);
}
