#include "BackendTest.h"
#include "FaultProxy.h"

#include "backend/PostgrestQuery.h"
#include "core/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

using Fault = FaultProxy::Fault;

// A client that reaches the fake backend through a proxy that can spoil answers.
class StoredOnce : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        ASSERT_TRUE(proxy.listen(backend.url()));
        const AuthSession session = backend.issueSession(userId);
        storage->store(BackendClient::sessionStorageKey(proxy.url()), session.toStorage());
        BackendClientOptions options;
        options.storage = storage;
        options.clock = &clock;
        // A stalled answer is given up on this soon.
        options.timeout = std::chrono::milliseconds(2'000);
        client = std::make_unique<BackendClient>(proxy.url(), backend.anonKey(), options);
    }

    QJsonObject todo(const QString& title) const
    {
        return {{"user_id", canonicalUuidText(userId)}, {"title", title}};
    }

    QList<FakeRequest> requestsOf(const QByteArray& method) const
    {
        QList<FakeRequest> out;
        for (const FakeRequest& r : backend.requestsTo(QStringLiteral("/rest/v1/todos")))
            if (r.method == method) out.append(r);
        return out;
    }

    FaultProxy proxy;
    std::unique_ptr<BackendClient> client;
};

struct SpoiledAnswer {
    const char* name;
    Fault fault;
    FakeResponse replacement;
};

const QList<SpoiledAnswer>& spoiledAnswers()
{
    static const QList<SpoiledAnswer> answers{
        {"reset after the row was stored", Fault::ResetAfterAnswer, {}},
        {"stalled", Fault::Stall, {}},
        {"200 {}", Fault::Replace, FakeResponse::json(200, QJsonObject{})},
        {"200 message ok", Fault::Replace, FakeResponse::json(200, QJsonObject{{"message", "ok"}})},
        {"201 []", Fault::Replace, FakeResponse::json(201, QJsonArray{})},
        {"201 empty", Fault::Replace, FakeResponse::empty(201)},
        {"200 html", Fault::Replace, FakeResponse{200, "<html>login</html>", {{"Content-Type", "text/html"}}}},
        {"502 from a gateway", Fault::Replace, FakeResponse::json(502, QJsonObject{{"message", "bad gateway"}})},
    };
    return answers;
}

} // namespace

TEST_F(StoredOnce, AWriteWhoseConnectionDropsAfterTheServerGotIt_IsNotSentAgain)
{
    proxy.spoil(Fault::ResetAfterAnswer, "POST", QStringLiteral("/rest/v1/todos"));
    PostgrestQuery query = client->from(QStringLiteral("todos"));
    query.insert(todo(QStringLiteral("하나")));

    try {
        runSync(query.execute());
        ADD_FAILURE() << "a lost answer counted as an answer";
    } catch (const NetworkError& e) {
        EXPECT_EQ(e.kind(), QNetworkReply::RemoteHostClosedError);
        EXPECT_TRUE(e.isOffline());
    }
    EXPECT_EQ(requestsOf("POST").size(), 1);
    EXPECT_EQ(backend.rows(QStringLiteral("todos")).size(), 1);
}

TEST_F(StoredOnce, InsertOnce_SendsItsIdAndAsksForARepeatToBeTheSameRow)
{
    const QUuid id = QUuid::createUuid();
    PostgrestQuery query = client->from(QStringLiteral("todos"));
    query.insertOnce(id, todo(QStringLiteral("하나"))).returning();
    const QJsonObject row = runSync(query.created());

    EXPECT_EQ(parseUuidText(row.value("id").toString()), id);
    const QList<FakeRequest> posts = requestsOf("POST");
    ASSERT_EQ(posts.size(), 1);
    QJsonObject expected = todo(QStringLiteral("하나"));
    expected.insert("id", canonicalUuidText(id));
    EXPECT_EQ(posts[0].json().toObject(), expected);
    EXPECT_EQ(posts[0].queryValue(QStringLiteral("on_conflict")), QStringLiteral("id"));
    const QStringList prefer = QString::fromLatin1(posts[0].header("Prefer")).split(u',');
    EXPECT_TRUE(prefer.contains(QStringLiteral("resolution=ignore-duplicates")));
    EXPECT_TRUE(prefer.contains(QStringLiteral("return=representation")));

    // The same insert again (a repeat) keeps the one row and answers it.
    PostgrestQuery again = client->from(QStringLiteral("todos"));
    again.insertOnce(id, todo(QStringLiteral("하나"))).returning();
    EXPECT_EQ(parseUuidText(runSync(again.created()).value("id").toString()), id);
    EXPECT_EQ(backend.rows(QStringLiteral("todos")).size(), 1);
}

TEST_F(StoredOnce, InsertOnce_AnswerLostOrNotTheRow_IsConfirmedByTheIdAndStoredOnce)
{
    for (const bool rowAsked : {true, false}) {
        for (const SpoiledAnswer& spoiled : spoiledAnswers()) {
            SCOPED_TRACE(std::string(spoiled.name) + (rowAsked ? ", row asked back" : ", minimal"));
            backend.clearRows(QStringLiteral("todos"));
            backend.clearRequests();
            proxy.spoil(spoiled.fault, "POST", QStringLiteral("/rest/v1/todos"), 1, spoiled.replacement);
            const QUuid id = QUuid::createUuid();
            PostgrestQuery query = client->from(QStringLiteral("todos"));
            query.insertOnce(id, todo(QStringLiteral("장보기")));
            if (rowAsked) query.returning();

            const QJsonObject row = runSync(query.created());

            EXPECT_EQ(parseUuidText(row.value("id").toString()), id);
            if (rowAsked) {
                EXPECT_EQ(row.value("title").toString(), QStringLiteral("장보기"));
            }
            EXPECT_EQ(requestsOf("POST").size(), 1);
            const QJsonArray rows = backend.rows(QStringLiteral("todos"));
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(parseUuidText(rows[0].toObject().value("id").toString()), id);
        }
    }
}

TEST_F(StoredOnce, InsertOnce_NotStored_FailsWithTheFirstFailure)
{
    const QString todos = QStringLiteral("/rest/v1/todos");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<bool(std::exception_ptr)> expected;
        bool readsBack;
    };
    auto is = [](auto sample) {
        return [](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const decltype(sample)&) {
                return true;
            } catch (...) {
                return false;
            }
        };
    };
    const QList<Case> cases{
        {"connection dropped before the server", [&] { backend.fail(FakeBackend::Failure::Disconnect, todos); },
         is(NetworkError(QNetworkReply::UnknownNetworkError)), true},
        {"a portal's 200", [&] { backend.respondWhen([](const FakeRequest& r) { return r.method == "POST"; },
                                                     FakeResponse::json(200, QJsonObject{})); },
         is(UnconfirmedWriteError()), true},
        {"refused", [&] { backend.respond(FakeResponse::json(400, QJsonObject{{"code", "23502"}, {"message", "null value"}}), todos); },
         is(HttpError(400, {})), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        c.arrange();
        PostgrestQuery query = client->from(QStringLiteral("todos"));
        query.insertOnce(QUuid::createUuid(), todo(QStringLiteral("장보기"))).returning();
        std::exception_ptr failure;
        try {
            runSync(query.created());
        } catch (...) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure);
        EXPECT_TRUE(c.expected(failure));
        EXPECT_EQ(!requestsOf("GET").isEmpty(), c.readsBack);
        EXPECT_TRUE(backend.rows(QStringLiteral("todos")).isEmpty());
        backend.clearFailures();
    }
}

TEST_F(StoredOnce, WriteAnswers_OnlyTheRowAskedForWithTheValuesSentConfirmAWrite)
{
    const QUuid id = QUuid::createUuid();
    const QJsonObject stored{{"id", id.toString(QUuid::WithoutBraces)}, // the database writes lower case
                             {"user_id", userId.toString(QUuid::WithoutBraces)},
                             {"title", "보고서"},
                             {"is_completed", true},
                             {"position", 2.5},
                             {"due_date", "2026-03-15T14:59:00+00:00"}};
    const QJsonObject changes{{"is_completed", true}, {"position", 2.5}, {"due_date", "2026-03-15T14:59:00.000Z"}};
    auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject row = stored;
        row.insert(QLatin1String(key), value);
        return row;
    };
    struct Case {
        const char* name;
        FakeResponse answer;
        bool confirms;
    };
    const QList<Case> cases{
        {"the row as stored", FakeResponse::json(200, stored), true},
        {"200 {}", FakeResponse::json(200, QJsonObject{}), false},
        {"200 message ok", FakeResponse::json(200, QJsonObject{{"message", "ok"}}), false},
        {"another row", FakeResponse::json(200, with("id", QUuid::createUuid().toString())), false},
        {"another value", FakeResponse::json(200, with("position", 3)), false},
        {"another instant", FakeResponse::json(200, with("due_date", "2026-03-15T15:59:00+00:00")), false},
        {"a value missing", FakeResponse::json(200, QJsonObject{{"id", stored["id"]}, {"title", "보고서"}}), false},
        {"not JSON", FakeResponse{200, "ok", {}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.respond(c.answer, QStringLiteral("/rest/v1/todos"));
        PostgrestQuery one = client->from(QStringLiteral("todos"));
        one.update(changes).eq(QStringLiteral("id"), id).returning();
        if (c.confirms)
            EXPECT_NO_THROW(runSync(one.writtenRow()));
        else
            EXPECT_THROW(runSync(one.writtenRow()), UnconfirmedWriteError);

        // The same rule for a write whose rows come back as a list.
        const QJsonValue body = QJsonDocument::fromJson(c.answer.body).isObject()
            ? QJsonValue(QJsonArray{QJsonDocument::fromJson(c.answer.body).object()})
            : QJsonValue(QString::fromUtf8(c.answer.body));
        backend.respond(body.isArray() ? FakeResponse::json(200, body) : c.answer, QStringLiteral("/rest/v1/todos"));
        PostgrestQuery list = client->from(QStringLiteral("todos"));
        list.update(changes).eq(QStringLiteral("id"), id).returning();
        if (c.confirms)
            EXPECT_NO_THROW(runSync(list.execute()));
        else
            EXPECT_THROW(runSync(list.execute()), UnconfirmedWriteError);
    }

    // An update that matched no row answers an empty list, which confirms nothing was there.
    backend.respond(FakeResponse::json(200, QJsonArray{}), QStringLiteral("/rest/v1/todos"));
    PostgrestQuery none = client->from(QStringLiteral("todos"));
    none.update(changes).eq(QStringLiteral("id"), id).returning();
    EXPECT_NO_THROW(runSync(none.execute()));
}
