#include "ProxiedBackendTest.h"

#include "goals/data/SupabaseGoalsRepository.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class GoalCreateStoredOnce : public ProxiedBackendTest {};

} // namespace

TEST_F(GoalCreateStoredOnce, AnswerLost_OneGoalAndTheCallSucceeds)
{
    SupabaseGoalsRepository goals(*sync, &clock);
    for (const LostAnswer& lost : lostAnswers()) {
        SCOPED_TRACE(lost.name);
        backend.clearRows(QStringLiteral("goals"));
        loseNextInsertAnswer(lost, QStringLiteral("goals"));
        const Goal goal = runSync(goals.createGoal(QStringLiteral("책 12권"), 12, QStringLiteral("권")));
        EXPECT_EQ(goal.title, QStringLiteral("책 12권"));
        const QJsonArray rows = backend.rows(QStringLiteral("goals"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(parseUuidText(rows[0].toObject().value("id").toString()), goal.id);
    }
}
