#include "BackendTest.h"
#include "RunSync.h"

#include "record/data/Briefing.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

TEST(BriefingContentTest, LenientListsAndDefaults)
{
    const auto content = BriefingContent::fromJson(json(R"({
        "opening": "  좋은 아침이에요 \n",
        "plan": [{"title": "보고서 쓰기", "goal_title": ""}, "text", {"title": " \n "}, {"title": "운동", "why": "건강",
                  "goal_title": "건강", "source": "goal", "reason_line": ""}],
        "fallback": true,
        "snapshot": [{}, 3, {"goalId": "6F1C2B7E-0A4D-4C39-9B1E-2F8D5A7C3E10", "remainingDays": 3, "gap": 12}]
    })"));
    EXPECT_EQ(content.opening, QStringLiteral("좋은 아침이에요"));
    ASSERT_EQ(content.plan.size(), 2);
    EXPECT_EQ(content.plan[0].title, QStringLiteral("보고서 쓰기"));
    EXPECT_EQ(content.plan[0].why, QString());
    EXPECT_EQ(content.plan[0].source, QStringLiteral("todo"));
    EXPECT_EQ(content.plan[0].goalTitle, std::nullopt);
    EXPECT_EQ(content.plan[1].goalTitle, QStringLiteral("건강"));
    EXPECT_EQ(content.plan[1].reasonLine, std::nullopt);
    EXPECT_TRUE(content.fallback);
    ASSERT_EQ(content.snapshot.size(), 2);
    EXPECT_EQ(content.snapshot[0], PacingSnapshot{});
    EXPECT_EQ(content.snapshot[1].remainingDays, 3);
    EXPECT_EQ(content.snapshot[1].gap, 12.0);

    const auto noPlan = BriefingContent::fromJson(json(R"({"plan": {}, "opening": "안녕"})"));
    EXPECT_TRUE(noPlan.plan.isEmpty());
    EXPECT_EQ(noPlan.opening, QStringLiteral("안녕"));
}

TEST(BriefingContentTest, GoalOfAPlanItem_FirstSnapshotWithTheTitle)
{
    const auto content = BriefingContent::fromJson(json(R"({
        "snapshot": [{"title": "책 읽기", "goalId": "not-a-uuid"},
                     {"title": "책 읽기", "goalId": "6F1C2B7E-0A4D-4C39-9B1E-2F8D5A7C3E10"},
                     {"title": "운동", "goalId": "6f1c2b7e-0a4d-4c39-9b1e-2f8d5a7c3e11"}]
    })"));
    BriefingPlanItem item;
    item.goalTitle = QStringLiteral("책 읽기");
    EXPECT_EQ(content.goalId(item), std::nullopt) << "the first match has no UUID";
    item.goalTitle = QStringLiteral("운동");
    EXPECT_EQ(content.goalId(item), QUuid::fromString(QStringLiteral("6f1c2b7e-0a4d-4c39-9b1e-2f8d5a7c3e11")));
    item.goalTitle = std::nullopt;
    EXPECT_EQ(content.goalId(item), std::nullopt);
}

class SupabaseBriefings : public BackendTest {};

TEST_F(SupabaseBriefings, NewestOfTheDay_ExactQuery_NoneWithoutARow)
{
    const QString owner = userId.toString(QUuid::WithoutBraces);
    const auto row = [&](const char* id, const char* day, const char* created, QJsonValue content) {
        return QJsonObject{{"id", id}, {"user_id", owner}, {"report_type", "briefing"}, {"period_start", day},
                           {"period_end", day}, {"created_at", created}, {"content", content}};
    };
    backend.insertRows(QStringLiteral("focus_reports"),
                       {row("6f1c2b7e-0a4d-4c39-9b1e-2f8d5a7c3e10", "2026-03-15", "2026-03-14T21:00:00Z", QJsonObject{{"opening", "옛것"}}),
                        row("6f1c2b7e-0a4d-4c39-9b1e-2f8d5a7c3e11", "2026-03-15", "2026-03-14T22:00:00Z", QJsonObject{{"opening", "새것"}}),
                        row("6f1c2b7e-0a4d-4c39-9b1e-2f8d5a7c3e12", "2026-03-17", "2026-03-16T22:00:00Z", QJsonArray{})});
    storeSession();
    auto sync = makeSync();
    SupabaseBriefingRepository repository(*sync);

    const auto briefing = runSync(repository.fetchBriefing(QStringLiteral("2026-03-15")));
    ASSERT_TRUE(briefing);
    EXPECT_EQ(briefing->content.opening, QStringLiteral("새것"));
    EXPECT_EQ(briefing->date, QStringLiteral("2026-03-15"));
    // An answer the table could not have given: a briefing whose id is none is no briefing.
    backend.respond(FakeResponse::json(200, QJsonArray{row("bad", "2026-03-16", "2026-03-15T22:00:00Z", QJsonObject{})}),
                    QStringLiteral("/rest/v1/focus_reports"));
    EXPECT_EQ(runSync(repository.fetchBriefing(QStringLiteral("2026-03-16"))), std::nullopt);
    EXPECT_EQ(runSync(repository.fetchBriefing(QStringLiteral("2026-03-18"))), std::nullopt);
    EXPECT_THROW(runSync(repository.fetchBriefing(QStringLiteral("2026-03-17"))), DecodingError);

    const auto requests = backend.requestsTo(QStringLiteral("/rest/v1/focus_reports"));
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests[0].query, (QList<QPair<QString, QString>>{{"select", "id,period_start,content"},
                                                                  {"report_type", "eq.briefing"},
                                                                  {"period_start", "eq.2026-03-15"},
                                                                  {"order", "created_at.desc"},
                                                                  {"limit", "1"}}));
}
