#include "BackendTest.h"
#include "RunSync.h"

#include "goals/YearGoalTextRepository.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

using Query = QList<QPair<QString, QString>>;

class SupabaseYearText : public BackendTest {};

} // namespace

TEST_F(SupabaseYearText, PlainLinesOrNone)
{
    backend.insertRows("year_goal_texts",
                       {QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                    {"user_id", userId.toString(QUuid::WithoutBraces)},
                                    {"year", 2026},
                                    {"content", "<p>건강하게</p><p>책 &amp; 운동</p>"}}});
    storeSession();
    auto sync = makeSync();
    SupabaseYearGoalTextRepository repository(*sync);

    EXPECT_EQ(runSync(repository.yearText(2026)), QStringLiteral("건강하게\n책 & 운동"));
    EXPECT_EQ(runSync(repository.yearText(2025)), std::nullopt);
    // An answer the table could not have given: content that is no text.
    backend.respond(FakeResponse::json(200, QJsonArray{QJsonObject{{"content", 5}}}), QStringLiteral("/rest/v1/year_goal_texts"));
    EXPECT_THROW(runSync(repository.yearText(2024)), DecodingError);
    const auto requests = backend.requestsTo(QStringLiteral("/rest/v1/year_goal_texts"));
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].query, (Query{{"select", "content"}, {"year", "eq.2026"}, {"limit", "1"}}));
}
