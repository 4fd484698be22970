#include "backend/BackendClient.h"
#include "core/Clock.h"
#include "core/UuidText.h"

#include "BackendTest.h"
#include "HandReply.h"
#include "RunSync.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace corvel;
using corvel::test::FakeBackend;
using corvel::test::FakeResponse;
using corvel::test::HandManager;
using corvel::test::HandReply;
using corvel::test::runSync;
using corvel::test::waitUntil;

namespace {

class BackendClientTest : public test::BackendTest {
protected:
    BackendClientTest() { password = QStringLiteral("pw+1 ok"); }
};

QJsonObject row(std::initializer_list<QPair<QString, QJsonValue>> fields)
{
    QJsonObject o;
    for (const auto& [k, v] : fields) o.insert(k, v);
    return o;
}

QStringList idsOf(const QJsonArray& rows)
{
    QStringList out;
    for (const auto& r : rows) out << r.toObject().value(QStringLiteral("id")).toString();
    return out;
}

} // namespace

TEST_F(BackendClientTest, SignIn_PasswordGrant_StoresSessionAndAuthorizesLaterRequests)
{
    auto client = makeClient();
    const auto session = runSync(client->signInWithPassword(QStringLiteral("me@example.com"), QStringLiteral("pw+1 ok")));
    EXPECT_EQ(session.user.id, userId);
    ASSERT_TRUE(client->currentSession());
    EXPECT_EQ(client->currentUser()->id, userId);

    const auto grant = backend.requestsTo(QStringLiteral("/auth/v1/token")).value(0);
    EXPECT_EQ(grant.method, "POST");
    EXPECT_EQ(grant.queryValue(QStringLiteral("grant_type")), QStringLiteral("password"));
    EXPECT_EQ(grant.json().toObject(),
              (QJsonObject { { QStringLiteral("email"), QStringLiteral("me@example.com") },
                             { QStringLiteral("password"), QStringLiteral("pw+1 ok") } }));
    EXPECT_EQ(grant.header("apikey"), backend.anonKey().toUtf8());

    runSync(client->from(QStringLiteral("focus_devices")).select().rows());
    const auto read = backend.requestsTo(QStringLiteral("/rest/v1/focus_devices")).value(0);
    EXPECT_EQ(read.header("apikey"), backend.anonKey().toUtf8());
    EXPECT_EQ(read.header("Authorization"), "Bearer " + session.accessToken.toUtf8());

    // A second client over the same storage (the next launch) knows the user without a request.
    backend.clearRequests();
    auto next = makeClient();
    ASSERT_TRUE(next->currentSession());
    EXPECT_EQ(*next->currentSession(), session);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(BackendClientTest, SignIn_WrongPassword_FailsWithTheServiceErrorAndStoresNothing)
{
    auto client = makeClient();
    try {
        runSync(client->signInWithPassword(QStringLiteral("me@example.com"), QStringLiteral("wrong")));
        FAIL() << "expected a failure";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.status(), 400);
        EXPECT_EQ(e.code(), QStringLiteral("invalid_credentials"));
        EXPECT_EQ(e.message(), QStringLiteral("Invalid login credentials"));
    }
    EXPECT_FALSE(client->currentSession());
    EXPECT_FALSE(storedSession());
}

TEST_F(BackendClientTest, Session_ExpiredStoredSession_OneRefreshServesEveryCaller)
{
    const auto stale = storeSession(-60);
    auto client = makeClient();
    ASSERT_TRUE(client->currentSession()); // stored, expiry not checked
    EXPECT_EQ(client->currentSession()->accessToken, stale.accessToken);

    auto a = client->session();
    auto b = client->session();
    auto query = client->from(QStringLiteral("focus_devices")).select().rows();
    const auto first = runSync(std::move(a));
    const auto second = runSync(std::move(b));
    runSync(std::move(query));

    EXPECT_EQ(backend.requestsTo(QStringLiteral("/auth/v1/token")).size(), 1);
    const auto refresh = backend.requestsTo(QStringLiteral("/auth/v1/token")).value(0);
    EXPECT_EQ(refresh.queryValue(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
    EXPECT_EQ(refresh.json().toObject().value(QStringLiteral("refresh_token")).toString(), stale.refreshToken);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.accessToken, stale.accessToken);
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/rest/v1/")).value(0).header("Authorization"),
              "Bearer " + first.accessToken.toUtf8());
    // The rotated session is what the storage keeps; the old refresh token is spent.
    EXPECT_EQ(storedSession(), first);
    EXPECT_FALSE(backend.isRefreshTokenValid(stale.refreshToken));
}

TEST_F(BackendClientTest, Session_RejectedRefresh_EndsTheStoredSession)
{
    storeSession(-60);
    backend.revokeSessions(userId);
    auto client = makeClient();
    EXPECT_THROW(runSync(client->session()), NoSessionError);
    EXPECT_FALSE(client->currentSession());
    EXPECT_FALSE(storedSession());
    // Without a session a later call fails at once.
    backend.clearRequests();
    EXPECT_THROW(runSync(client->session()), NoSessionError);
    EXPECT_TRUE(backend.requests().isEmpty());
}

// The backend ended the session because the person's password changed (on another computer, or
// reset from the terminal): whichever request meets it, a table read or the renewal, the session
// ends here too, once, with the reason, and nothing is sent under it again. An end without that
// reason leaves the renewal to decide, as before.
TEST_F(BackendClientTest, SessionEndedForAPasswordChange_EndsItHereOnceWithTheReason)
{
    struct Case {
        const char* name;
        qint64 lifetime;  // negative: the access token has expired and the renewal meets the end
        QString reason;
        bool ends;
    };
    const Case cases[] = {
        { "table read", 3600, backendcode::passwordChanged, true },
        { "renewal", -60, backendcode::passwordChanged, true },
        { "table read, no reason given", 3600, QString(), false },
    };
    for (const Case& c : cases) {
        storeSession(c.lifetime);
        backend.revokeSessions(userId, c.reason);
        auto client = makeClient();
        int ended = 0;
        QObject::connect(client.get(), &BackendClient::sessionEndedByPasswordChange, [&ended] { ++ended; });
        try {
            runSync(client->from(QStringLiteral("focus_devices")).select().rows());
            ADD_FAILURE() << c.name << ": the read went through";
        } catch (const BackendError& e) {
            EXPECT_EQ(e.description() == passwordChangedMessage, c.ends) << c.name << ": " << e.description().toStdString();
        }
        EXPECT_EQ(client->passwordChanged(), c.ends) << c.name;
        EXPECT_EQ(ended, c.ends ? 1 : 0) << c.name;
        EXPECT_EQ(client->currentSession().has_value(), !c.ends) << c.name;
        EXPECT_EQ(storedSession().has_value(), !c.ends) << c.name;
        if (!c.ends) continue;
        backend.clearRequests();
        EXPECT_THROW(runSync(client->session()), NoSessionError) << c.name;
        EXPECT_TRUE(backend.requests().isEmpty()) << c.name;

        // A sign-in with the new password clears the reason.
        runSync(client->signInWithPassword(email, password));
        EXPECT_FALSE(client->passwordChanged()) << c.name;
        EXPECT_EQ(ended, 1) << c.name;
    }
}

TEST_F(BackendClientTest, Session_RefreshThatCouldNotBeTried_KeepsTheSession)
{
    const auto stale = storeSession(-60);
    auto client = makeClient();

    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/auth/v1/token"));
    try {
        runSync(client->session());
        FAIL() << "expected a failure";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.status(), 500);
    }
    // Qt resends a request whose connection closed before an answer; the server keeps closing.
    backend.fail(FakeBackend::Failure::Disconnect, QStringLiteral("/auth/v1/token"), -1);
    EXPECT_THROW(runSync(client->session()), NetworkError);
    backend.clearFailures();
    ASSERT_TRUE(client->currentSession());
    EXPECT_EQ(client->currentSession()->refreshToken, stale.refreshToken);

    // Once the server answers again, the same session renews.
    EXPECT_EQ(runSync(client->session()).user.id, userId);
}

TEST_F(BackendClientTest, SignOut_GlobalScope_EndsEverySessionOfTheUser)
{
    const auto mine = storeSession(3600);
    const AuthSession other = backend.issueSession(userId); // the same account on another computer
    ASSERT_EQ(backend.sessionCount(userId), 2);
    auto client = makeClient();

    runSync(client->signOut());
    const auto logout = backend.requestsTo(QStringLiteral("/auth/v1/logout")).value(0);
    EXPECT_EQ(logout.method, "POST");
    EXPECT_EQ(logout.queryValue(QStringLiteral("scope")), QStringLiteral("global"));
    EXPECT_EQ(logout.header("Authorization"), "Bearer " + mine.accessToken.toUtf8());
    EXPECT_EQ(backend.sessionCount(userId), 0);
    EXPECT_FALSE(client->currentSession());
    EXPECT_FALSE(storedSession());
    // The other computer's tokens are refused at once, its access token as well as its refresh token.
    EXPECT_FALSE(backend.isRefreshTokenValid(other.refreshToken));
    for (const QString& token : { mine.accessToken, other.accessToken }) {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(backend.url().toString() + "/auth/v1/user"));
        request.setRawHeader("apikey", backend.anonKey().toUtf8());
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply* reply = network.get(request);
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
        reply->deleteLater();
    }
}

TEST_F(BackendClientTest, SignOut_ServerFailure_KeepsTheSession)
{
    storeSession(3600);
    auto client = makeClient();
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/auth/v1/logout"));
    EXPECT_THROW(runSync(client->signOut()), HttpError);
    EXPECT_TRUE(client->currentSession());
    EXPECT_EQ(backend.sessionCount(userId), 1);
}

TEST_F(BackendClientTest, Query_WireForm_FollowsTheGrammarAndEncodesData)
{
    storeSession(3600);
    auto client = makeClient();
    const QUuid user = userId;
    runSync(client->from(QStringLiteral("focus_activity_blocks"))
                .select(QStringLiteral("id, started_at, app_name"))
                .eq(QStringLiteral("user_id"), user)
                .gte(QStringLiteral("started_at"), QStringLiteral("2025-03-04T15:00:00.000Z"))
                .lt(QStringLiteral("started_at"), QStringLiteral("2025-03-05T15:00:00.000+09:00"))
                .anyOf({ Filter::isNull(QStringLiteral("device_id")),
                         Filter::neq(QStringLiteral("device_id"), QStringLiteral("mac-0123456789abcdef")) })
                .order(QStringLiteral("started_at"), PostgrestQuery::Order::Ascending, PostgrestQuery::Nulls::Last)
                .limit(3000)
                .rows());
    const auto r = backend.requestsTo(QStringLiteral("/rest/v1/focus_activity_blocks")).value(0);
    EXPECT_EQ(r.method, "GET");
    const QList<QPair<QString, QString>> expected {
        { QStringLiteral("select"), QStringLiteral("id,started_at,app_name") },
        { QStringLiteral("user_id"), QStringLiteral("eq.") + canonicalUuidText(user) },
        { QStringLiteral("started_at"), QStringLiteral("gte.2025-03-04T15:00:00.000Z") },
        // '+' reaches the server as '+', not as a blank.
        { QStringLiteral("started_at"), QStringLiteral("lt.2025-03-05T15:00:00.000+09:00") },
        { QStringLiteral("or"), QStringLiteral("(device_id.is.null,device_id.neq.mac-0123456789abcdef)") },
        { QStringLiteral("order"), QStringLiteral("started_at.asc.nullslast") },
        { QStringLiteral("limit"), QStringLiteral("3000") },
    };
    EXPECT_EQ(r.query, expected);
}

TEST_F(BackendClientTest, Query_FiltersOrderAndLimits_AreAppliedByTheServer)
{
    storeSession(3600);
    const QString user = canonicalUuidText(userId);
    // To-dos named "a" to "d": a text ("memo"), a number ("position") and an instant ("due_date").
    auto todo = [&](const char* title, double position, const QJsonValue& memo, const QJsonValue& due) {
        return row({ { "id", canonicalUuidText(QUuid::createUuid()) }, { "user_id", user }, { "title", title },
                     { "position", position }, { "memo", memo }, { "due_date", due } });
    };
    backend.insertRows(QStringLiteral("todos"),
                       QJsonArray {
                           todo("a", 3, "x,y", "2025-03-04T05:00:00.000Z"),
                           todo("b", 1, QJsonValue::Null, "2025-03-04T06:00:00Z"),
                           todo("c", 2, "plain", "2025-03-04T14:30:00+09:00"),
                           todo("d", 5, "a\"q\\b", QJsonValue::Null),
                       });
    auto client = makeClient();
    auto q = [&] { return client->from(QStringLiteral("todos")).select(QStringLiteral("title")); };
    auto titles = [](const QJsonArray& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.toObject().value(QStringLiteral("title")).toString();
        return out;
    };
    using O = PostgrestQuery::Order;
    using N = PostgrestQuery::Nulls;

    struct Case {
        const char* name;
        PostgrestQuery query;
        QStringList titles;
    };
    const QList<Case> cases {
        { "neq leaves out nulls", q().neq(QStringLiteral("memo"), QStringLiteral("plain")).order(QStringLiteral("title")),
          { "a", "d" } },
        { "or with is.null", q().anyOf({ Filter::isNull(QStringLiteral("memo")), Filter::eq(QStringLiteral("memo"), QStringLiteral("x,y")) }).order(QStringLiteral("title")),
          { "a", "b" } },
        { "quoted values in or and in", q().anyOf({ Filter::eq(QStringLiteral("memo"), QStringLiteral("a\"q\\b")), Filter::in(QStringLiteral("memo"), { QStringLiteral("x,y"), QStringLiteral("(z)") }) }).order(QStringLiteral("title")),
          { "a", "d" } },
        { "top-level value with reserved characters", q().eq(QStringLiteral("memo"), QStringLiteral("x,y")), { "a" } },
        { "instants compare across zone forms", q().gte(QStringLiteral("due_date"), QStringLiteral("2025-03-04T05:30:00.000Z")).order(QStringLiteral("due_date")),
          { "c", "b" } },
        { "desc puts nulls first by default", q().order(QStringLiteral("due_date"), O::Descending), { "d", "b", "c", "a" } },
        { "asc nullsfirst", q().order(QStringLiteral("memo"), O::Ascending, N::First).order(QStringLiteral("title")).limit(2), { "b", "d" } },
        { "numbers and range", q().gt(QStringLiteral("position"), 1).order(QStringLiteral("position")).range(1, 2), { "a", "d" } },
        { "negated", q().filter(Filter::eq(QStringLiteral("position"), 3).negated()).order(QStringLiteral("title")), { "b", "c", "d" } },
    };
    for (const auto& c : cases) EXPECT_EQ(titles(runSync(c.query.rows())), c.titles) << c.name;
}

TEST_F(BackendClientTest, Query_DataInAnOrGroupCannotWidenTheFilter)
{
    storeSession(3600);
    auto client = makeClient();
    const QString other = canonicalUuidText(backend.addUser(QStringLiteral("other@example.com"), QStringLiteral("secret")));
    const QString mine = canonicalUuidText(userId);
    auto device = [](const QString& id, const QString& user, const char* deviceId) {
        return row({ { "id", id }, { "user_id", user }, { "device_id", deviceId }, { "name", deviceId },
                     { "last_seen_at", "2025-03-04T05:00:00Z" } });
    };
    const QString first = canonicalUuidText(QUuid::createUuid());
    const QString second = canonicalUuidText(QUuid::createUuid());
    backend.insertRows(QStringLiteral("focus_devices"),
                       QJsonArray { device(first, mine, "mac-a"), device(second, mine, "mac-b"),
                                    device(canonicalUuidText(QUuid::createUuid()), other, "mac-c") });
    // A device id crafted to close the group and add its own condition.
    const QString crafted = QStringLiteral("mac-a),device_id.neq.(x");
    const auto rows = runSync(client->from(QStringLiteral("focus_devices"))
                                  .select(QStringLiteral("id"))
                                  .anyOf({ Filter::eq(QStringLiteral("device_id"), crafted) })
                                  .rows());
    EXPECT_TRUE(rows.isEmpty());
    // Row visibility follows the bearer: the other user's row never shows.
    EXPECT_EQ(idsOf(runSync(client->from(QStringLiteral("focus_devices")).select(QStringLiteral("id")).order(QStringLiteral("device_id")).rows())),
              (QStringList { first.toLower(), second.toLower() }));
}

TEST_F(BackendClientTest, Writes_InsertUpsertUpdateDelete)
{
    storeSession(3600);
    auto client = makeClient();
    const auto user = canonicalUuidText(userId);
    const auto blocks = QStringLiteral("daily_time_blocks");
    auto block = [&](const QString& id, const char* title) {
        return row({ { "id", id }, { "user_id", user }, { "title", title }, { "plan_date", "2025-03-04" },
                     { "start_minute", 540 }, { "end_minute", 600 } });
    };
    const QString idA = canonicalUuidText(QUuid::createUuid());
    const QString idB = canonicalUuidText(QUuid::createUuid());

    runSync(client->from(blocks).insert(block(idA, "초안")).execute());
    try {
        runSync(client->from(blocks).insert(block(idA, "다시")).execute());
        FAIL() << "expected a conflict";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.status(), 409);
        EXPECT_EQ(e.code(), QStringLiteral("23505"));
    }

    // Ignore keeps the stored row; merge overwrites it. Rows may leave out different keys.
    auto withNote = block(idB, "회의");
    withNote.insert(QStringLiteral("note"), QStringLiteral("문서"));
    runSync(client->from(blocks)
                .upsert(QJsonArray { block(idA, "바뀜"), withNote }, { .onConflict = QStringLiteral("id"), .ignoreDuplicates = true })
                .execute());
    const auto upsert = backend.requestsTo(QStringLiteral("/rest/v1/") + blocks).constLast();
    EXPECT_EQ(upsert.header("Prefer"), "resolution=ignore-duplicates,return=minimal");
    EXPECT_EQ(upsert.queryValue(QStringLiteral("on_conflict")), QStringLiteral("id"));
    auto byId = [&](const QString& id) {
        for (const auto& r : backend.rows(blocks))
            if (r.toObject().value(QStringLiteral("id")).toString() == id.toLower()) return r.toObject();
        return QJsonObject();
    };
    EXPECT_EQ(byId(idA).value(QStringLiteral("title")).toString(), QStringLiteral("초안"));
    EXPECT_EQ(byId(idB).value(QStringLiteral("note")).toString(), QStringLiteral("문서"));

    runSync(client->from(blocks).upsert(block(idA, "합침"), { .onConflict = QStringLiteral("id") }).execute());
    EXPECT_EQ(byId(idA).value(QStringLiteral("title")).toString(), QStringLiteral("합침"));

    const auto updated = runSync(client->from(blocks)
                                     .update({ { QStringLiteral("title"), QStringLiteral("고침") } })
                                     .eq(QStringLiteral("id"), idB.toLower())
                                     .returning()
                                     .single());
    EXPECT_EQ(updated.value(QStringLiteral("title")).toString(), QStringLiteral("고침"));

    runSync(client->from(blocks).remove().eq(QStringLiteral("id"), idA).execute());
    EXPECT_TRUE(byId(idA).isEmpty());
    EXPECT_EQ(backend.rows(blocks).size(), 1);

    try {
        runSync(client->from(blocks).select().eq(QStringLiteral("id"), idA).single());
        FAIL() << "expected PGRST116";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.status(), 406);
        EXPECT_EQ(e.code(), QStringLiteral("PGRST116"));
    }
}

TEST_F(BackendClientTest, RpcAndFunctions_CarryTheUserAndReportTheirErrors)
{
    const auto session = storeSession(3600);
    auto client = makeClient();
    backend.onRpc(QStringLiteral("project_week_minutes"), [](const test::FakeRequest& r, std::optional<QUuid>) {
        return FakeResponse::json(200, r.json().toObject().value(QStringLiteral("p_id")).toString().size());
    });
    EXPECT_EQ(runSync(client->rpc(QStringLiteral("project_week_minutes"), { { QStringLiteral("p_id"), QStringLiteral("abcd") } }).value()),
              QJsonValue(4));

    std::optional<QUuid> seenUser;
    backend.onFunction(QStringLiteral("focus-live"), [&](const test::FakeRequest&, std::optional<QUuid> user) {
        seenUser = user;
        return FakeResponse::json(200, QJsonObject { { QStringLiteral("labels"), QJsonArray() } });
    });
    const auto body = runSync(client->invoke(QStringLiteral("focus-live")));
    EXPECT_EQ(QJsonDocument::fromJson(body).object().value(QStringLiteral("labels")), QJsonArray());
    const auto call = backend.requestsTo(QStringLiteral("/functions/v1/focus-live")).value(0);
    EXPECT_EQ(call.method, "POST");
    EXPECT_TRUE(call.body.isEmpty());
    EXPECT_FALSE(call.hasHeader("Content-Type"));
    EXPECT_EQ(call.header("Authorization"), "Bearer " + session.accessToken.toUtf8());
    EXPECT_EQ(seenUser, userId);

    backend.respond(FakeResponse::json(400, QJsonObject { { QStringLiteral("error"), QStringLiteral("모델이 없어요") } }),
                    QStringLiteral("/functions/v1/"));
    try {
        runSync(client->invoke(QStringLiteral("ai-account"), QJsonObject { { QStringLiteral("action"), QStringLiteral("list") } }));
        FAIL() << "expected a failure";
    } catch (const FunctionError& e) {
        EXPECT_EQ(e.status(), 400);
        EXPECT_EQ(e.description(), QStringLiteral("모델이 없어요"));
    }
    backend.respond(FakeResponse::empty(502), QStringLiteral("/functions/v1/"));
    try {
        runSync(client->invoke(QStringLiteral("ai-account")));
        FAIL() << "expected a failure";
    } catch (const FunctionError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("잠시 후 다시 시도해 주세요"));
    }
}

TEST_F(BackendClientTest, Failures_AreTyped)
{
    auto client = makeClient(std::chrono::milliseconds(300));

    backend.respond(FakeResponse::json(200, QJsonObject { { QStringLiteral("not"), QStringLiteral("rows") } }));
    try {
        runSync(client->from(QStringLiteral("focus_devices")).select().rows());
        FAIL() << "expected a decoding failure";
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("서버 응답을 읽지 못했어요"));
    }

    backend.respond(FakeResponse { 200, "<html>", {} });
    EXPECT_THROW(runSync(client->from(QStringLiteral("focus_devices")).select().rows()), DecodingError);

    // A write kept as a task outlives the query it was made from and still checks its answer.
    backend.respond(FakeResponse { 200, "<html>", {} });
    auto write = client->from(QStringLiteral("focus_devices")).insert(QJsonObject { { "id", "x" } }).execute();
    EXPECT_THROW(runSync(std::move(write)), DecodingError);

    backend.fail(FakeBackend::Failure::ServerError);
    try {
        runSync(client->from(QStringLiteral("focus_devices")).select().rows());
        FAIL() << "expected an HTTP failure";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.status(), 500);
        EXPECT_EQ(e.code(), QStringLiteral("XX000"));
    }

    backend.fail(FakeBackend::Failure::NoAnswer);
    try {
        runSync(client->from(QStringLiteral("focus_devices")).select().rows());
        FAIL() << "expected a time-out";
    } catch (const NetworkError& e) {
        EXPECT_EQ(e.kind(), QNetworkReply::TimeoutError);
        EXPECT_TRUE(e.isOffline());
    }

    backend.fail(FakeBackend::Failure::CutOff);
    try {
        runSync(client->from(QStringLiteral("focus_devices")).select().rows());
        FAIL() << "expected a network failure";
    } catch (const NetworkError& e) {
        EXPECT_EQ(e.kind(), QNetworkReply::RemoteHostClosedError);
    }

    backend.fail(FakeBackend::Failure::Garbage, {}, -1);
    EXPECT_THROW(runSync(client->from(QStringLiteral("focus_devices")).select().rows()), NetworkError);
    backend.clearFailures();

    BackendClientOptions options;
    options.storage = storage;
    BackendClient offline(QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("offline"), options);
    try {
        runSync(offline.from(QStringLiteral("focus_devices")).select().rows());
        FAIL() << "expected a connection failure";
    } catch (const NetworkError& e) {
        EXPECT_EQ(e.kind(), QNetworkReply::ConnectionRefusedError);
        EXPECT_TRUE(e.isOffline());
    }

    // Unknown tables and wrong columns are the server's errors, as on the real backend.
    try {
        runSync(client->from(QStringLiteral("no_such_table")).select().rows());
        FAIL() << "expected an HTTP failure";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.status(), 404);
    }
    EXPECT_THROW(runSync(client->invoke(QStringLiteral("focus-live"))), NoSessionError);
}

// At the application's end every request still out is ended, so the tasks awaiting them finish
// (with the cancellation) instead of staying suspended for good, also when their client is gone.
TEST_F(BackendClientTest, RequestsStillOutAtTheEnd_FinishWithCancellation)
{
    storeSession();
    backend.fail(FakeBackend::Failure::NoAnswer, {}, -1);
    auto client = makeClient();
    auto pending = client->from(QStringLiteral("focus_devices")).select().rows();
    auto orphaned = client->from(QStringLiteral("focus_devices")).select().rows();
    waitUntil([] { return false; }, 100);
    client.reset();
    ASSERT_FALSE(pending.isReady());

    endNetworkRequests();

    ASSERT_TRUE(pending.isReady());
    ASSERT_TRUE(orphaned.isReady());
    for (auto* task : { &pending, &orphaned }) {
        try {
            runSync(std::move(*task));
            FAIL() << "expected the cancellation";
        } catch (const NetworkError& e) {
            EXPECT_EQ(e.kind(), QNetworkReply::OperationCanceledError);
        }
    }
}

// The answer and the time-out met in one pass of the event loop (a busy app, a slow machine): the
// request resumes once, with the answer, and nothing runs into it after it ended.
TEST_F(BackendClientTest, AnAnswerAtTheTimeOut_ResumesTheRequestOnceWithTheAnswer)
{
    HandManager manager;
    BackendClientOptions options;
    options.storage = storage;
    options.clock = &clock;
    options.timeout = std::chrono::milliseconds(50);
    options.network = &manager;
    BackendClient client(backend.url(), backend.anonKey(), options);
    auto rows = client.from(QStringLiteral("focus_devices")).select().rows();
    ASSERT_TRUE(waitUntil([&] { return !manager.replies.isEmpty(); }));
    // The time-out passes while the loop is busy. The answer then comes from a queued call, as
    // Qt's network thread hands it over, so its own queued calls go to the loop's next pass,
    // after the expired time-out.
    QThread::msleep(100);
    QPointer<HandReply> reply = manager.replies.first();
    QMetaObject::invokeMethod(reply, [reply] { reply->answer("[]"); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return rows.isReady(); }, 5'000));
    EXPECT_EQ(runSync(std::move(rows)), QJsonArray());
    waitUntil([] { return false; }, 100);
}
