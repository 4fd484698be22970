#include "ProxiedBackendTest.h"

#include "dayplan/data/SupabaseDayPlanRepository.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class DayPlanBlockStoredOnce : public ProxiedBackendTest {
protected:
    void SetUp() override
    {
        ProxiedBackendTest::SetUp();
    }
};

} // namespace

TEST_F(DayPlanBlockStoredOnce, AnswerLost_OneBlockAndTheCallAnswersIt)
{
    SupabaseDayPlanRepository repository(*sync);
    const QUuid todo = QUuid::createUuid();
    backend.insertRows(QStringLiteral("todos"), { QJsonObject { { "id", todo.toString(QUuid::WithoutBraces) },
                                                                { "user_id", userId.toString(QUuid::WithoutBraces) },
                                                                { "title", "글쓰기" } } });
    for (const LostAnswer& lost : lostAnswers()) {
        SCOPED_TRACE(lost.name);
        backend.clearRows(QStringLiteral("daily_time_blocks"));
        loseNextInsertAnswer(lost, QStringLiteral("daily_time_blocks"));
        const DayPlanBlock block =
            runSync(repository.insertBlock(QStringLiteral("2026-03-04"), 540, 570, todo, QStringLiteral("글쓰기"), std::nullopt));
        EXPECT_EQ(block.startMinute, 540);
        EXPECT_EQ(block.todoId, todo);
        const QJsonArray rows = backend.rows(QStringLiteral("daily_time_blocks"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(parseUuidText(rows[0].toObject().value("id").toString()), block.id);
    }
}
