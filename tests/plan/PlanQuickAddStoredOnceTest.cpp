#include "PlanFakes.h"
#include "ProxiedBackendTest.h"

#include "todos/SupabaseTodoListRepository.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// The plan model over the real to-do repository, whose answers a proxy can lose.
class PlanQuickAddStoredOnce : public ProxiedBackendTest {
protected:
    void SetUp() override
    {
        ProxiedBackendTest::SetUp();
        clock.set(QDateTime(QDate(2026, 3, 15), QTime(1, 0), Qt::UTC));
        h.clock.set(clock.now());
        repository = std::make_unique<SupabaseTodoListRepository>(*sync);
        Sleeper noWait = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
        PlanViewModel::Dependencies d{*repository, h.categories, h.briefings, h.analyze, h.logger, h.session, h.defaults,
                                      h.clock,     nullptr,      nullptr,     nullptr,   {2, 6, 18}, noWait, nullptr};
        plan = std::make_unique<PlanViewModel>(std::move(d));
        runSync(plan->refresh(PlanRefreshTrigger::Appeared));
    }

    PlanHarness h;
    std::unique_ptr<SupabaseTodoListRepository> repository;
    std::unique_ptr<PlanViewModel> plan;
};

} // namespace

TEST_F(PlanQuickAddStoredOnce, AnswerLost_TheScreenSaysAddedAndOneRowIsStored)
{
    for (const LostAnswer& lost : lostAnswers()) {
        SCOPED_TRACE(lost.name);
        backend.clearRows(QStringLiteral("todos"));
        runSync(plan->refresh(PlanRefreshTrigger::Requested));
        plan->setDraftTitle(QStringLiteral("장보기"));
        loseNextInsertAnswer(lost, QStringLiteral("todos"));

        runSync(plan->submitQuickAdd());

        EXPECT_EQ(plan->toast(), QStringLiteral("할일을 추가했어요"));
        EXPECT_EQ(plan->draftTitle(), QString());
        const QJsonArray rows = backend.rows(QStringLiteral("todos"));
        ASSERT_EQ(rows.size(), 1);
        const auto stored = parseUuidText(rows[0].toObject().value("id").toString());
        int shown = 0;
        for (const Todo& todo : plan->todos())
            shown += todo.id == stored ? 1 : 0;
        EXPECT_EQ(shown, 1);
        // A second Enter has nothing left to send.
        runSync(plan->submitQuickAdd());
        EXPECT_EQ(backend.rows(QStringLiteral("todos")).size(), 1);
    }
}
