#include "BackendTest.h"
#include "RunSync.h"

#include "backend/DateHelpers.h"
#include "backend/SyncError.h"
#include "core/UuidText.h"
#include "goals/data/SupabaseGoalsRepository.h"
#include "goals/YearGoalTextRepository.h"
#include "backend/FocusRepositoryError.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

using Query = QList<QPair<QString, QString>>;

class SupabaseGoals : public BackendTest {
protected:
    QJsonObject row(const QString& title, QJsonObject extra = {}) const
    {
        QJsonObject r{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                      {"user_id", userId.toString(QUuid::WithoutBraces)},
                      {"title", title},
                      {"type", "percentage"},
                      {"year", 2025},
                      {"status", "active"}};
        for (auto it = extra.begin(); it != extra.end(); ++it) r.insert(it.key(), it.value());
        return r;
    }

    std::unique_ptr<SupabaseSync> signedIn()
    {
        storeSession();
        return makeSync();
    }

    QList<FakeRequest> goalRequests() const { return backend.requestsTo(QStringLiteral("/rest/v1/goals")); }

    static QStringList titles(const QList<Goal>& goals)
    {
        QStringList out;
        for (const Goal& g : goals) out << g.title;
        return out;
    }
};

} // namespace

TEST_F(SupabaseGoals, List_TheExactQuery_DisplayOrder_BadIdDropped)
{
    backend.insertRows("goals", {row("둘째", {{"priority_rank", 2}, {"created_at", "2025-01-01T00:00:00Z"}}),
                                 row("순위 없음", {{"created_at", "2024-01-01T00:00:00Z"}}),
                                 row("첫째", {{"priority_rank", "1"}, {"created_at", "2025-02-01T00:00:00Z"}}),
                                 row("지난 것", {{"status", "archived"}})});
    auto sync = signedIn();
    SupabaseGoalsRepository repository(*sync, &clock);

    EXPECT_EQ(titles(runSync(repository.listActiveGoals())), (QStringList{"첫째", "둘째", "순위 없음"}));
    const auto requests = goalRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QByteArray("GET"));
    EXPECT_EQ(requests[0].query, (Query{{"select", "*"},
                                        {"status", "eq.active"},
                                        {"order", "created_at.asc.nullslast"},
                                        {"limit", "200"}}));

    // An answer the table could not have given: a row whose id is none is dropped, and a text
    // column of the wrong type fails the whole read.
    backend.respond(FakeResponse::json(200, QJsonArray{row("첫째"), QJsonObject{{"id", "goal-7"}, {"title", "깨진 id"}, {"status", "active"}}}),
                    QStringLiteral("/rest/v1/goals"));
    EXPECT_EQ(titles(runSync(repository.listActiveGoals())), (QStringList{"첫째"}));
    backend.respond(FakeResponse::json(200, QJsonArray{row("숫자 단위", {{"target_unit", 3}})}), QStringLiteral("/rest/v1/goals"));
    EXPECT_THROW(runSync(repository.listActiveGoals()), DecodingError);
}

TEST_F(SupabaseGoals, List_TheTwoHundredEarliestInDisplayOrder)
{
    QJsonArray rows;
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    // Later goals carry smaller ranks, so the display order differs from the creation order.
    for (int i = 0; i < 250; ++i)
        rows.append(row(QStringLiteral("목표 %1").arg(i),
                        {{"created_at", backendTimestampFormatter().format(start.addSecs(i * 60))}, {"priority_rank", 1000 - i}}));
    backend.insertRows("goals", rows);
    auto sync = signedIn();
    SupabaseGoalsRepository repository(*sync, &clock);

    const auto goals = runSync(repository.listActiveGoals());
    ASSERT_EQ(goals.size(), 200);
    EXPECT_EQ(goals.front().title, QStringLiteral("목표 199"));
    EXPECT_EQ(goals.back().title, QStringLiteral("목표 0"));
    EXPECT_TRUE(std::is_sorted(goals.begin(), goals.end(), Goal::displayOrder));
}

TEST_F(SupabaseGoals, ConfirmDeadline_PatchOfTheKoreanDay_OrNull)
{
    const QJsonObject stored = row("책 읽기", {{"target_date", "2025-06-30"}, {"target_date_source", "phone"}});
    backend.insertRows("goals", {stored});
    const QUuid id = QUuid::fromString(stored.value("id").toString());
    auto sync = signedIn();
    SupabaseGoalsRepository repository(*sync, &clock);

    // 00:30 on 1 July in Korea is still 30 June in UTC.
    const QDateTime halfPastMidnight(QDate(2025, 6, 30), QTime(15, 30), Qt::UTC);
    const Goal confirmed = runSync(repository.confirmDeadline(id, halfPastMidnight));
    EXPECT_EQ(confirmed.targetDate, QDateTime(QDate(2025, 7, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(confirmed.targetDateSource, QStringLiteral("user"));
    EXPECT_FALSE(confirmed.needsDeadlineConfirmation());

    // The stored day written back unchanged stays that day.
    runSync(repository.confirmDeadline(id, confirmed.targetDate));
    const Goal none = runSync(repository.confirmDeadline(id, std::nullopt));
    EXPECT_EQ(none.targetDate, std::nullopt);

    const auto requests = goalRequests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].method, QByteArray("PATCH"));
    EXPECT_EQ(requests[0].queryValue("id"), QStringLiteral("eq.") + canonicalUuidText(id));
    EXPECT_EQ(requests[0].queryValue("select"), QStringLiteral("*"));
    EXPECT_EQ(requests[0].header("Accept"), QByteArray("application/vnd.pgrst.object+json"));
    EXPECT_EQ(requests[0].json().toObject(),
              (QJsonObject{{"target_date", "2025-07-01"}, {"target_date_source", "user"}}));
    EXPECT_EQ(requests[1].json().toObject().value("target_date"), QJsonValue("2025-07-01"));
    EXPECT_EQ(requests[2].json().toObject(), (QJsonObject{{"target_date", QJsonValue::Null}, {"target_date_source", "user"}}));
}

TEST_F(SupabaseGoals, ConfirmDeadline_GoneRowPassesThrough_BadRowIsMalformed)
{
    auto sync = signedIn();
    SupabaseGoalsRepository repository(*sync, &clock);
    try {
        runSync(repository.confirmDeadline(QUuid::createUuid(), std::nullopt));
        ADD_FAILURE() << "no row to confirm";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("PGRST116"));
    }

    backend.respond(FakeResponse::json(200, QJsonObject{{"id", "7"}, {"title", "x"}}), QStringLiteral("/rest/v1/goals"));
    EXPECT_THROW(runSync(repository.confirmDeadline(QUuid::createUuid(), std::nullopt)), FocusRepositoryError);
}

TEST_F(SupabaseGoals, OpenTodoLinks_CountsOpenLinkedTodos)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const auto todo = [&](QJsonValue goal, QJsonValue completed) {
        return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"user_id", userId.toString(QUuid::WithoutBraces)},
                           {"title", "할일"},
                           {"goal_id", goal},
                           {"is_completed", completed}};
    };
    const QString upperA = canonicalUuidText(a);
    const QString lowerB = b.toString(QUuid::WithoutBraces);
    backend.insertRows("goals", {row("가", {{"id", upperA}}), row("나", {{"id", lowerB}})});
    backend.insertRows("todos", {todo(upperA, false), todo(upperA, false), todo(lowerB, false),
                                 todo(QJsonValue::Null, false), todo(upperA, true)});
    auto sync = signedIn();
    SupabaseGoalsRepository repository(*sync, &clock);

    EXPECT_EQ(runSync(repository.openTodoLinks()), (QHash<QUuid, int>{{a, 2}, {b, 1}}));
    const auto requests = backend.requestsTo(QStringLiteral("/rest/v1/todos"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].query, (Query{{"select", "goal_id,is_completed"},
                                        {"or", "(is_completed.eq.false,is_completed.is.null)"},
                                        {"limit", "1000"}}));
}

TEST_F(SupabaseGoals, Create_TrimmedTitle_KoreanYear_AbsentKeysLeftOut)
{
    auto sync = signedIn();
    SupabaseGoalsRepository repository(*sync, &clock);
    clock.set(QDateTime(QDate(2025, 12, 31), QTime(15, 30), Qt::UTC)); // 00:30 on 1 January 2026 in Seoul

    const Goal plain = runSync(repository.createGoal(QStringLiteral("  word\t"), std::nullopt, QString()));
    EXPECT_EQ(plain.title, QStringLiteral("word"));
    EXPECT_EQ(plain.type, QStringLiteral("percentage"));
    EXPECT_EQ(plain.progress.percentage, 0);
    const Goal counted = runSync(repository.createGoal(QStringLiteral("책\n"), 10, QStringLiteral("권")));
    EXPECT_EQ(counted.title, QStringLiteral("책\n"));
    EXPECT_EQ(counted.progress.targetUnit, QStringLiteral("권"));

    const auto requests = goalRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, QByteArray("POST"));
    EXPECT_EQ(requests[0].header("Accept"), QByteArray("application/json"));
    EXPECT_EQ(bodyBesideNewId(requests[0]), (QJsonObject{{"user_id", canonicalUuidText(userId)},
                                                         {"title", "word"},
                                                         {"type", "percentage"},
                                                         {"year", 2026},
                                                         {"percentage", 0},
                                                         {"target_date_source", "user"}}));
    const QJsonObject second = requests[1].json().toObject();
    EXPECT_EQ(second.value("target_value"), QJsonValue(10));
    EXPECT_EQ(second.value("target_unit"), QJsonValue("권"));
    EXPECT_EQ(second.value("title"), QJsonValue("책\n"));
}

TEST_F(SupabaseGoals, Create_SignedOut_NoRequest_BadRowMalformed)
{
    auto signedOut = makeSync();
    SupabaseGoalsRepository nobody(*signedOut, &clock);
    try {
        runSync(nobody.createGoal(QStringLiteral("목표"), std::nullopt, std::nullopt));
        ADD_FAILURE() << "signed out";
    } catch (const SyncError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("로그인이 필요해요"));
    }
    EXPECT_TRUE(goalRequests().isEmpty());

    auto sync = signedIn();
    SupabaseGoalsRepository repository(*sync, &clock);
    // An answer that is not the row sent, and no row under the id sent: the create is not confirmed.
    backend.respond(FakeResponse::json(201, QJsonObject{{"id", "7"}, {"title", "목표"}}), QStringLiteral("/rest/v1/goals"));
    EXPECT_THROW(runSync(repository.createGoal(QStringLiteral("목표"), std::nullopt, std::nullopt)), UnconfirmedWriteError);
}

