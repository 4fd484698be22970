#include "AppFixture.h"
#include "RunSync.h"

#include "menubar/MenuBarFocusViewModel.h"
#include "plan/PlanViewModel.h"

#include <QJsonObject>

using namespace corvel;
using namespace corvel::test;

namespace {

QStringList titlesOf(const QList<Todo>& todos)
{
    QStringList out;
    for (const Todo& t : todos) out << t.title;
    return out;
}

const Todo* find(const QList<Todo>& todos, const QString& title)
{
    for (const Todo& t : todos)
        if (t.title == title) return &t;
    return nullptr;
}

} // namespace

// One store of to-dos tells every open page: what quick add (the tray's focus list) stores shows
// on the plan page at once, and what the plan page changes shows in the focus list, without a
// reload of either.
class TodoChangesTest : public AppFixture {
protected:
    void SetUp() override
    {
        runSync(environment.planModel().refresh(PlanRefreshTrigger::Requested));
        runSync(environment.menuBarFocus().reloadIfStale(harness.clock.now()));
        ASSERT_TRUE(environment.planModel().state().isLoaded());
        ASSERT_TRUE(environment.menuBarFocus().isLoaded());
        fetchesBefore = harness.backend.requestsTo("/rest/v1/todos").size();
    }

    qsizetype reads() const
    {
        qsizetype n = 0;
        for (const auto& r : harness.backend.requestsTo("/rest/v1/todos"))
            if (r.method == "GET") ++n;
        return n;
    }

    qsizetype fetchesBefore = 0;
};

TEST_F(TodoChangesTest, QuickAddShowsOnThePlanPageAndThePlansChangesInTheFocusList)
{
    PlanViewModel& plan = environment.planModel();
    MenuBarFocusViewModel& focus = environment.menuBarFocus();
    const qsizetype readsBefore = reads();

    // Quick add: the plan page has it in its focus section at once.
    ASSERT_TRUE(runSync(focus.add(QStringLiteral("우유 사기"))));
    const PlanSections* sections = plan.state().value();
    ASSERT_NE(sections, nullptr);
    EXPECT_EQ(titlesOf(sections->focus), QStringList{QStringLiteral("우유 사기")});

    // Completed from the tray panel: the plan page moves it to the completed ones.
    const Todo added = focus.items().first();
    runSync(focus.complete(added));
    sections = plan.state().value();
    EXPECT_TRUE(titlesOf(sections->focus).isEmpty());
    ASSERT_NE(find(plan.todos(), QStringLiteral("우유 사기")), nullptr);
    EXPECT_TRUE(find(plan.todos(), QStringLiteral("우유 사기"))->isCompleted);

    // Added on the plan page and put in focus there: the tray's list has it.
    plan.setDraftTitle(QStringLiteral("빨래 개기"));
    runSync(plan.submitQuickAdd());
    const Todo* laundry = find(plan.todos(), QStringLiteral("빨래 개기"));
    ASSERT_NE(laundry, nullptr);
    EXPECT_TRUE(focus.items().isEmpty()); // not a focus to-do yet
    runSync(plan.toggleFocus(*laundry));
    EXPECT_EQ(titlesOf(focus.items()), QStringList{QStringLiteral("빨래 개기")});

    // Deleted on the plan page: gone from the focus list.
    runSync(plan.deleteTodo(*find(plan.todos(), QStringLiteral("빨래 개기"))));
    EXPECT_TRUE(focus.items().isEmpty());

    EXPECT_EQ(reads(), readsBefore) << "a page reloaded instead of hearing of the change";
}
