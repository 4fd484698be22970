#include "BackendTest.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "backend/DateHelpers.h"
#include "core/UuidText.h"
#include "hanil/SupabaseHanilRepository.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class SupabaseHanil : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        storeSession();
        sync = makeSync();
        repository = std::make_unique<SupabaseHanilRepository>(*sync);
    }

    QString owner() const { return userId.toString(QUuid::WithoutBraces); }

    QJsonObject hanilRow(const QString& id, const QString& name, const QJsonValue& lastDay = QJsonValue::Null) const
    {
        return { { "id", id }, { "user_id", owner() }, { "name", name }, { "kind", "work" }, { "status", "active" },
                 { "total_minutes", 10 }, { "last_day", lastDay } };
    }

    QJsonObject dayRow(const QString& day) const
    {
        return { { "user_id", owner() }, { "day", day }, { "work_minutes", 60 }, { "rest_minutes", 5 } };
    }

    // Answers every call of the procedure with `response` and keeps the request log.
    void answer(const QString& procedure, FakeResponse response)
    {
        backend.onRpc(procedure, [response](const FakeRequest&, std::optional<QUuid>) { return response; });
    }

    FakeRequest onlyRequestTo(const QString& path)
    {
        const auto requests = backend.requestsTo(path);
        EXPECT_EQ(requests.size(), 1) << path.toStdString();
        return requests.value(0);
    }

    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<SupabaseHanilRepository> repository;
};

const QString idA = QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
const QString idB = QStringLiteral("7d444840-9dc0-11d1-b245-5ffdce74fad2");

} // namespace

TEST_F(SupabaseHanil, FetchHanils_FiltersOrdersAndDropsOnlyRowsWithBadIds)
{
    backend.insertRows("hanil", QJsonArray { hanilRow(idA, "첫째", "2024-03-05"), hanilRow(idB, "둘째", "2024-03-01") });
    const auto hanils = runSync(repository->fetchHanils(HanilStatus::Active));
    ASSERT_EQ(hanils.size(), 2);
    EXPECT_EQ(hanils[0].name, QStringLiteral("첫째"));
    EXPECT_EQ(hanils[1].name, QStringLiteral("둘째"));

    const auto request = onlyRequestTo("/rest/v1/hanil");
    EXPECT_EQ(request.queryValue("select"), QStringLiteral("*"));
    EXPECT_EQ(request.queryValue("status"), QStringLiteral("eq.active"));
    EXPECT_EQ(request.queryValue("order"), QStringLiteral("last_day.desc.nullslast"));
    EXPECT_EQ(request.queryValue("limit"), QStringLiteral("500"));

    backend.clearRequests();
    runSync(repository->fetchHanils(std::optional<HanilStatus>()));
    EXPECT_FALSE(onlyRequestTo("/rest/v1/hanil").hasQuery("status"));

    // An answer the table could not have given: the row whose id is none is dropped.
    backend.respond(FakeResponse::json(200, QJsonArray { hanilRow(idA, "첫째"), hanilRow("bad", "잘못") }), "/rest/v1/hanil");
    const auto lenient = runSync(repository->fetchHanils(HanilStatus::Active));
    ASSERT_EQ(lenient.size(), 1);
    EXPECT_EQ(lenient[0].name, QStringLiteral("첫째"));
}

TEST_F(SupabaseHanil, OneUndecodableRowFailsTheWholeAnswer)
{
    // Answers the tables could not have given: minutes as a text, an hour that is no whole one.
    QJsonObject bad = hanilRow(idB, "둘째");
    bad.insert("total_minutes", "12");
    backend.respond(FakeResponse::json(200, QJsonArray { hanilRow(idA, "첫째"), bad }), "/rest/v1/hanil");
    EXPECT_THROW(runSync(repository->fetchHanils(std::optional<HanilStatus>())), DecodingError);

    backend.respond(FakeResponse::json(200, QJsonArray { QJsonObject { { "user_id", owner() }, { "hanil_id", idA },
                                                                       { "day", "2024-03-05" }, { "hour", 9.5 },
                                                                       { "minutes", 3 } } }),
                    "/rest/v1/hanil_minutes");
    const QDateTime from = *kstDayKeyFormatter().parse(u"2024-03-05");
    EXPECT_THROW(runSync(repository->fetchMinutes(from, from.addDays(1))), DecodingError);
}

TEST_F(SupabaseHanil, FetchHanilsByIds_SendsCanonicalIdsAndNothingForAnEmptyList)
{
    EXPECT_TRUE(runSync(repository->fetchHanils(QList<QUuid>())).isEmpty());
    EXPECT_TRUE(backend.requests().isEmpty());

    backend.insertRows("hanil", QJsonArray { hanilRow(idA, "첫째"), hanilRow(idB, "둘째") });
    const auto hanils = runSync(repository->fetchHanils(QList<QUuid> { QUuid(idB) }));
    ASSERT_EQ(hanils.size(), 1);
    EXPECT_EQ(hanils[0].id, QUuid(idB));
    EXPECT_EQ(onlyRequestTo("/rest/v1/hanil").queryValue("id"), QStringLiteral("in.(") + idB.toUpper() + ')');
}

TEST_F(SupabaseHanil, FetchMinutes_AsksForKoreanDaysWithTheEndDayLeftOut)
{
    ScopedTimeZone zone("America/Los_Angeles");
    backend.insertRows("hanil", QJsonArray { hanilRow(idA, "첫째") });
    backend.insertRows("hanil_minutes",
                       QJsonArray { QJsonObject { { "user_id", owner() }, { "hanil_id", idA }, { "day", "2024-03-04" },
                                                  { "hour", 9 }, { "minutes", 12 } },
                                    QJsonObject { { "user_id", owner() }, { "hanil_id", idA }, { "day", "2024-03-05" },
                                                  { "hour", 9 }, { "minutes", 3 } } });
    // 23:30 on 3 March in Korea, and 00:30 on 5 March.
    const QDateTime from(QDate(2024, 3, 3), QTime(14, 30), Qt::UTC);
    const QDateTime to(QDate(2024, 3, 4), QTime(15, 30), Qt::UTC);
    const auto rows = runSync(repository->fetchMinutes(from, to));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (HanilMinuteRow { idA, QStringLiteral("2024-03-04"), 9, 12.0 }));
    EXPECT_EQ(onlyRequestTo("/rest/v1/hanil_minutes").queryValues("day"),
              (QStringList { "gte.2024-03-03", "lt.2024-03-05" }));

    backend.clearRequests();
    EXPECT_TRUE(runSync(repository->fetchMinutes(from, from.addSecs(600))).isEmpty());
}

TEST_F(SupabaseHanil, FetchDay_AsksForTheKoreanDayOfTheSignedInUser)
{
    ScopedTimeZone zone("America/Los_Angeles");
    backend.insertRows("hanil_days", QJsonArray { dayRow("2024-03-03") });
    // 23:30 on 3 March in Seoul is still the 3rd; the machine's zone says the 3rd 06:30.
    const auto day = runSync(repository->fetchDay(QDateTime(QDate(2024, 3, 3), QTime(14, 30), Qt::UTC)));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->day, QDateTime(QDate(2024, 3, 2), QTime(15, 0), Qt::UTC));
    EXPECT_EQ(day->workMinutes, 60.0);
    const auto request = onlyRequestTo("/rest/v1/hanil_days");
    EXPECT_EQ(request.queryValue("user_id"), QStringLiteral("eq.") + canonicalUuidText(userId));
    EXPECT_EQ(request.queryValue("day"), QStringLiteral("eq.2024-03-03"));
    EXPECT_EQ(request.queryValue("limit"), QStringLiteral("1"));

    backend.clearRequests();
    // 00:30 on 4 March in Seoul: a day without a row.
    EXPECT_EQ(runSync(repository->fetchDay(QDateTime(QDate(2024, 3, 3), QTime(15, 30), Qt::UTC))), std::nullopt);
    EXPECT_EQ(onlyRequestTo("/rest/v1/hanil_days").queryValue("day"), QStringLiteral("eq.2024-03-04"));
}

TEST_F(SupabaseHanil, FetchDay_SignedOutFailsWithoutAsking)
{
    runSync(sync->client().signOut());
    backend.clearRequests();
    EXPECT_THROW(runSync(repository->fetchDay(clock.now())), NoSessionError);
    EXPECT_TRUE(backend.requestsTo("/rest/v1/").isEmpty());
}

TEST_F(SupabaseHanil, FetchAvailableDays_NewestWithinTheLimitOldestFirstAndBadDaysDropped)
{
    QJsonArray rows;
    const QDate first(2024, 1, 1);
    for (int i = 0; i < 40; ++i) rows << dayRow(first.addDays(i).toString(Qt::ISODate));
    backend.insertRows("hanil_days", rows);

    const auto days = runSync(repository->fetchAvailableDays(30));
    ASSERT_EQ(days.size(), 30);
    EXPECT_EQ(days.first(), QDateTime(first.addDays(10 - 1), QTime(15, 0), Qt::UTC));
    EXPECT_EQ(days.last(), QDateTime(first.addDays(39 - 1), QTime(15, 0), Qt::UTC));
    EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));

    const auto request = onlyRequestTo("/rest/v1/hanil_days");
    EXPECT_EQ(request.queryValue("select"), QStringLiteral("day"));
    EXPECT_EQ(request.queryValue("order"), QStringLiteral("day.desc.nullslast"));
    EXPECT_EQ(request.queryValue("limit"), QStringLiteral("30"));

    // An answer the table could not have given: a day that does not read is dropped.
    backend.respond(FakeResponse::json(200, QJsonArray { QJsonObject { { "day", "soon" } }, QJsonObject { { "day", "2024-01-05" } } }),
                    "/rest/v1/hanil_days");
    EXPECT_EQ(runSync(repository->fetchAvailableDays(30)), (QList<QDateTime> { QDateTime(QDate(2024, 1, 4), QTime(15, 0), Qt::UTC) }));
}

TEST_F(SupabaseHanil, FetchOpenSuggestions_OnlyOpenOnesOfTheKind)
{
    auto suggestion = [this](const QString& id, const char* kind, const char* status, const char* day) {
        return QJsonObject { { "id", id }, { "user_id", owner() }, { "kind", kind }, { "title", "정리" },
                             { "minutes", 5 }, { "day", day }, { "status", status } };
    };
    backend.insertRows("hanil_suggestions",
                       QJsonArray { suggestion(idA, "project", "open", "2024-03-01"),
                                    suggestion(idB, "project", "open", "2024-03-05"),
                                    suggestion(QUuid::createUuid().toString(QUuid::WithoutBraces), "todo", "open", "2024-03-06"),
                                    suggestion(QUuid::createUuid().toString(QUuid::WithoutBraces), "project", "added", "2024-03-07") });
    const auto suggestions = runSync(repository->fetchOpenSuggestions(HanilSuggestionKind::Project));
    ASSERT_EQ(suggestions.size(), 2);
    EXPECT_EQ(suggestions[0].id, QUuid(idB));
    EXPECT_EQ(suggestions[1].id, QUuid(idA));
    const auto request = onlyRequestTo("/rest/v1/hanil_suggestions");
    EXPECT_EQ(request.queryValue("status"), QStringLiteral("eq.open"));
    EXPECT_EQ(request.queryValue("kind"), QStringLiteral("eq.project"));
    EXPECT_EQ(request.queryValue("order"), QStringLiteral("day.desc.nullslast"));
    EXPECT_EQ(request.queryValue("limit"), QStringLiteral("10"));
}

TEST_F(SupabaseHanil, Actions_SendOnlyTheParametersGiven)
{
    for (const char* name : { "hanil_rename", "hanil_move", "hanil_set_status" })
        answer(name, FakeResponse::empty(204));
    const QUuid id(idA), project(idB), todo = QUuid::createUuid();
    const QString A = canonicalUuidText(id);

    runSync(repository->rename(id, QStringLiteral("새 이름")));
    runSync(repository->move(id, std::nullopt, std::nullopt));
    runSync(repository->move(id, project, todo));
    runSync(repository->setStatus(id, HanilStatus::Done));

    const auto rename = onlyRequestTo("/rest/v1/rpc/hanil_rename");
    EXPECT_EQ(rename.method, QByteArray("POST"));
    EXPECT_EQ(rename.json(), QJsonValue(QJsonObject { { "p_id", A }, { "p_name", "새 이름" } }));
    const auto moves = backend.requestsTo("/rest/v1/rpc/hanil_move");
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves[0].json(), QJsonValue(QJsonObject { { "p_id", A } }));
    EXPECT_EQ(moves[1].json(), QJsonValue(QJsonObject { { "p_id", A },
                                                        { "p_project_id", canonicalUuidText(project) },
                                                        { "p_todo_id", canonicalUuidText(todo) } }));
    EXPECT_EQ(onlyRequestTo("/rest/v1/rpc/hanil_set_status").json(),
              QJsonValue(QJsonObject { { "p_id", A }, { "p_status", "done" } }));
    // Nothing but the procedures: no hanil row is ever written.
    for (const auto& r : backend.requests()) EXPECT_TRUE(r.path.startsWith("/rest/v1/rpc/")) << r.path.toStdString();
}

TEST_F(SupabaseHanil, ActOnSuggestion_AnswersTheCreatedIdOnlyForAUuidString)
{
    const struct {
        const char* what;
        FakeResponse response;
        std::optional<QUuid> expected;
    } cases[] = {
        { "null", FakeResponse::json(200, QJsonValue::Null), std::nullopt },
        { "number", FakeResponse::json(200, 3), std::nullopt },
        { "object", FakeResponse::json(200, QJsonObject {}), std::nullopt },
        { "text", FakeResponse::json(200, "x"), std::nullopt },
        { "no body", FakeResponse::empty(204), std::nullopt },
        { "not JSON", FakeResponse { 200, "<html>", {} }, std::nullopt },
        { "uuid", FakeResponse::json(200, idB), QUuid(idB) },
    };
    for (const auto& c : cases) {
        answer("hanil_suggestion_act", c.response);
        EXPECT_EQ(runSync(repository->actOnSuggestion(QUuid(idA), HanilSuggestionStatus::Added)), c.expected) << c.what;
    }
    const auto requests = backend.requestsTo("/rest/v1/rpc/hanil_suggestion_act");
    EXPECT_EQ(requests.last().json(),
              QJsonValue(QJsonObject { { "p_id", idA.toUpper() }, { "p_action", "added" } }));

    runSync(repository->actOnSuggestion(QUuid(idA), HanilSuggestionStatus::Added, QStringLiteral("새 할일")));
    EXPECT_EQ(backend.requestsTo("/rest/v1/rpc/hanil_suggestion_act").last().json(),
              QJsonValue(QJsonObject { { "p_id", idA.toUpper() }, { "p_action", "added" }, { "p_title", "새 할일" } }));

    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/rpc/hanil_suggestion_act");
    EXPECT_THROW(runSync(repository->actOnSuggestion(QUuid(idA), HanilSuggestionStatus::Rejected)), HttpError);
}

TEST_F(SupabaseHanil, RequestNow_ReadsOneBooleanAndFailsOnAnythingElse)
{
    answer("hanil_request_now", FakeResponse::json(200, true));
    EXPECT_TRUE(runSync(repository->requestNow()));
    EXPECT_EQ(onlyRequestTo("/rest/v1/rpc/hanil_request_now").json(), QJsonValue(QJsonObject {}));
    answer("hanil_request_now", FakeResponse::json(200, false));
    EXPECT_FALSE(runSync(repository->requestNow()));
    answer("hanil_request_now", FakeResponse::json(200, QJsonValue::Null));
    EXPECT_THROW(runSync(repository->requestNow()), DecodingError);
    answer("hanil_request_now", FakeResponse::json(200, QJsonArray { true }));
    EXPECT_THROW(runSync(repository->requestNow()), DecodingError);
    answer("hanil_request_now", FakeResponse::json(500, QJsonObject { { "message", "boom" } }));
    EXPECT_THROW(runSync(repository->requestNow()), HttpError);
}

// A backend on this machine tells by a 501 from its AI service that it has none (the project's
// local backend); any other answer, or none at all, leaves the records organised elsewhere.
TEST_F(SupabaseHanil, OrganisesEpisodes_NotWhereTheBackendOnThisMachineHasNoAIService)
{
    const struct {
        const char* label;
        int status;
        bool organises;
    } cases[] = { { "no AI service", 501, false }, { "an AI service refusing the empty request", 400, true },
                  { "a failing one", 500, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const int status = c.status;
        backend.onFunction("ai-proxy", [status](const FakeRequest&, std::optional<QUuid>) {
            return FakeResponse::json(status, QJsonObject { { "error", "x" } });
        });
        backend.clearRequests();
        EXPECT_EQ(runSync(repository->organisesEpisodes()), c.organises);
        EXPECT_EQ(onlyRequestTo("/functions/v1/ai-proxy").json(), QJsonValue(QJsonObject {}));
    }
}

TEST_F(SupabaseHanil, FetchStatus_FirstResultOrNoneAndStrictFlags)
{
    answer("hanil_status", FakeResponse::json(200, QJsonArray {}));
    EXPECT_EQ(runSync(repository->fetchStatus()), std::nullopt);

    answer("hanil_status", FakeResponse::json(200, QJsonArray { QJsonObject {
                                                        { "has_pipeline", true }, { "migrate_done", false },
                                                        { "stalled_reason", "executor_offline" },
                                                        { "processed_until", "2024-03-05T10:00:00.123456+00:00" } } }));
    EXPECT_EQ(runSync(repository->fetchStatus()),
              (HanilStatusResult { true, QStringLiteral("executor_offline"),
                                   QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 123), Qt::UTC), false }));

    answer("hanil_status", FakeResponse::json(200, QJsonArray { QJsonObject {
                                                        { "has_pipeline", false }, { "migrate_done", true },
                                                        { "processed_until", "2024-03-05T10:00:00Z" } } }));
    EXPECT_EQ(runSync(repository->fetchStatus()),
              (HanilStatusResult { false, std::nullopt, QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC), true }));

    const QJsonValue failing[] = {
        QJsonArray { QJsonObject { { "migrate_done", true } } },
        QJsonArray { QJsonObject { { "has_pipeline", QJsonValue::Null }, { "migrate_done", true } } },
        QJsonArray { QJsonObject { { "has_pipeline", true }, { "migrate_done", true }, { "processed_until", "2024-03-05" } } },
        QJsonObject { { "has_pipeline", true }, { "migrate_done", true } },
    };
    for (int i = 0; i < int(std::size(failing)); ++i) {
        answer("hanil_status", FakeResponse::json(200, failing[i]));
        EXPECT_THROW(runSync(repository->fetchStatus()), DecodingError) << "case " << i;
    }
}
