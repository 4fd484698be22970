// On the shared PostgreSQL database a person's sessions last only while the database takes their
// password: the owner's reset ends the connections opened with the old one, and each computer's
// backend, refused when it connects again, ends the person's sessions there and forgets the old
// password. Tokens issued before are refused from then on, access and refresh tokens alike, with
// the reason, so that the app asks for the new password instead of waiting for a network.

#include "backend/BackendError.h"
#include "backendserver/http/LocalBackend.h"
#include "backendserver/postgres/PgPassFile.h"
#include "backendserver/postgres/SharedDatabaseAdmin.h"

#include "RunSync.h"
#include "SharedDatabaseRig.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

struct SessionAnswer {
    int status = 0;
    QJsonObject body;
};

SessionAnswer sessionSend(const LocalBackend& backend, const QByteArray& method, const QString& path, const QJsonObject& body = {},
            const QString& token = {})
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(backend.url().toString() + path));
    request.setRawHeader("apikey", backend.anonKey().toUtf8());
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = network.sendCustomRequest(request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson());
    EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    SessionAnswer answer { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), QJsonDocument::fromJson(reply->readAll()).object() };
    reply->deleteLater();
    return answer;
}

} // namespace

TEST(SharedSessionsEnd, APasswordResetRefusesTheTokensIssuedBefore)
{
    SharedDatabaseRig rig;
    ASSERT_TRUE(rig.error().isEmpty()) << rig.error().toStdString();
    // The accounts role, which resets passwords, may end the connections of the people it manages.
    rig.cluster().psql("grant pg_signal_backend to corvel_accounts", "corvel");
    rig.addPerson("dana@example.org", QUuid::createUuid(), "old password");
    rig.addPerson("eve@example.org", QUuid::createUuid(), "eve's password");
    QTemporaryDir dir;
    auto backend = rig.backend(dir.filePath("state/shared-database.sqlite"));

    const QJsonObject credentials { { "email", "dana@example.org" }, { "password", "old password" } };
    const SessionAnswer signedIn = sessionSend(*backend, "POST", "/auth/v1/token?grant_type=password", credentials);
    const QString access = signedIn.body.value("access_token").toString();
    const QString refresh = signedIn.body.value("refresh_token").toString();
    ASSERT_FALSE(access.isEmpty());
    const QString eve = SharedDatabaseRig::signIn(*backend, "eve@example.org", "eve's password");
    ASSERT_FALSE(eve.isEmpty());
    ASSERT_EQ(sessionSend(*backend, "GET", "/rest/v1/todos?select=id", {}, access).status, 200);

    auto owner = runSync(PgConnection::open(rig.cluster().socketConninfo("corvel")));
    runSync(shareddb::resetPassword(*owner, "dana@example.org", "new password"));
    const auto connectionsOf = [&](const QString& login) {
        return rig.asOwner("select count(*) from pg_catalog.pg_stat_activity where usename = $1", { login }).rows.value(0).value(0);
    };
    ASSERT_TRUE(waitUntil([&] { return connectionsOf("dana@example.org") == "0"; })) << "the old password's connection stayed";
    // The backend reads the end of its connection.
    QCoreApplication::processEvents();

    // Each later request with the earlier tokens learns why, the first (which met the refusal) and
    // those after it alike.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const SessionAnswer rest = sessionSend(*backend, "GET", "/rest/v1/todos?select=id", {}, access);
        EXPECT_EQ(rest.status, 401) << "the earlier access token still works";
        EXPECT_EQ(rest.body.value("code").toString(), backendcode::passwordChanged) << attempt;
    }
    EXPECT_EQ(sessionSend(*backend, "POST", "/auth/v1/token?grant_type=refresh_token", { { "refresh_token", refresh } })
                  .body.value("error_code").toString(),
              backendcode::passwordChanged);
    // The refused password is not kept to be tried again.
    EXPECT_EQ(PgPassFile(dir.filePath("state/shared-database.pgpass")).find("dana@example.org"), std::nullopt);
    // Another person's session is not touched; the new password signs in, after which the ended
    // session is only unknown.
    EXPECT_EQ(sessionSend(*backend, "GET", "/rest/v1/todos?select=id", {}, eve).status, 200);
    EXPECT_FALSE(SharedDatabaseRig::signIn(*backend, "dana@example.org", "new password").isEmpty());
    EXPECT_EQ(sessionSend(*backend, "POST", "/auth/v1/token?grant_type=refresh_token", { { "refresh_token", refresh } })
                  .body.value("error_code").toString(),
              "refresh_token_not_found");
}

// A computer whose string names the login the administrator made signs in only the address the
// database maps to that login, and a reset ends its sessions there as for any other login.
TEST(SharedSessionsEnd, ALoginNamedInTheString_SignsInItsOwnAddressOnly_AndEndsAtItsReset)
{
    SharedDatabaseRig rig;
    ASSERT_TRUE(rig.error().isEmpty()) << rig.error().toStdString();
    rig.cluster().psql("grant pg_signal_backend to corvel_accounts", "corvel");
    const QString dana = rig.addAccount("dana@example.org", QUuid::createUuid(), "dana's password");
    rig.addAccount("eve@example.org", QUuid::createUuid(), "eve's password");
    QTemporaryDir dir;
    auto backend = rig.backend(rig.conninfo(dana), dir.filePath("state/shared-database.sqlite"));

    const struct {
        const char* email;
        const char* password;
    } refused[] = { { "eve@example.org", "eve's password" }, { "eve@example.org", "dana's password" }, { "dana@example.org", "eve's password" } };
    for (const auto& c : refused) {
        const SessionAnswer answer = sessionSend(*backend, "POST", "/auth/v1/token?grant_type=password", { { "email", c.email }, { "password", c.password } });
        EXPECT_EQ(answer.status, 400) << c.email << " " << c.password;
        EXPECT_EQ(answer.body.value("error_code").toString(), "invalid_credentials") << c.email << " " << c.password;
    }
    const SessionAnswer signedIn = sessionSend(*backend, "POST", "/auth/v1/token?grant_type=password",
                                               { { "email", "Dana@example.org" }, { "password", "dana's password" } });
    const QString access = signedIn.body.value("access_token").toString();
    ASSERT_FALSE(access.isEmpty());
    EXPECT_EQ(signedIn.body.value("user").toObject().value("email").toString(), "dana@example.org");
    EXPECT_EQ(sessionSend(*backend, "POST", "/rest/v1/todos", { { "title", "다나의 할 일" } }, access).status, 201);
    EXPECT_EQ(rig.asOwner("select l.email from public.todos t join auth.logins l using (user_id)").rows.value(0).value(0),
              QByteArray("dana@example.org"));

    auto owner = runSync(PgConnection::open(rig.cluster().socketConninfo("corvel")));
    runSync(shareddb::resetPassword(*owner, "dana@example.org", "new password"));
    ASSERT_TRUE(waitUntil([&] {
        return rig.asOwner("select count(*) from pg_catalog.pg_stat_activity where usename = $1", { dana }).rows.value(0).value(0) == "0";
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(sessionSend(*backend, "GET", "/rest/v1/todos?select=id", {}, access).body.value("code").toString(), backendcode::passwordChanged);
    EXPECT_EQ(PgPassFile(dir.filePath("state/shared-database.pgpass")).find(dana), std::nullopt);
    EXPECT_FALSE(SharedDatabaseRig::signIn(*backend, "dana@example.org", "new password").isEmpty());
}

// An owner who may not end people's connections still resets the password; the sessions then end
// at their next refresh, which asks the database again.
TEST(SharedSessionsEnd, WithoutTheRightToEndConnectionsTheRefreshIsRefused)
{
    SharedDatabaseRig rig;
    ASSERT_TRUE(rig.error().isEmpty()) << rig.error().toStdString();
    rig.addPerson("dana@example.org", QUuid::createUuid(), "old password");
    QTemporaryDir dir;
    auto backend = rig.backend(dir.filePath("state/shared-database.sqlite"));
    const QJsonObject credentials { { "email", "dana@example.org" }, { "password", "old password" } };
    const QString refresh = sessionSend(*backend, "POST", "/auth/v1/token?grant_type=password", credentials).body.value("refresh_token").toString();
    ASSERT_FALSE(refresh.isEmpty());

    auto owner = runSync(PgConnection::open(rig.cluster().socketConninfo("corvel")));
    runSync(shareddb::resetPassword(*owner, "dana@example.org", "new password"));
    EXPECT_EQ(sessionSend(*backend, "POST", "/auth/v1/token?grant_type=refresh_token", { { "refresh_token", refresh } })
                  .body.value("error_code").toString(),
              backendcode::passwordChanged);
    EXPECT_EQ(PgPassFile(dir.filePath("state/shared-database.pgpass")).find("dana@example.org"), std::nullopt);
}

// A database server whose certificate this computer refuses (one that does not name the host in
// the connection string, or with no CA here to check it by) is no outage to wait out: the sign-in
// and each request of a person signed in before say so, in an answer the app reads, while a
// server that is merely away still drops the request unanswered.
TEST(SharedSessionsEnd, ACertificateRefusedIsAnsweredWithItsReason)
{
    SharedDatabaseRig rig(true);
    ASSERT_TRUE(rig.error().isEmpty()) << rig.error().toStdString();
    rig.addPerson("dana@example.org", QUuid::createUuid(), "dana's password");
    QTemporaryDir dir;
    const QString state = dir.filePath("state/shared-database.sqlite");
    const QString verified = QString("port=%1 dbname=corvel sslmode=verify-full sslrootcert='%2'").arg(rig.cluster().port());
    const QString ca = rig.cluster().caCertificate();
    QString access;
    {
        // "localhost" may first be ::1, where nothing listens: libpq moves on to 127.0.0.1.
        auto trusted = SharedDatabaseRig::backend("host=localhost " + verified.arg(ca), state);
        access = SharedDatabaseRig::signIn(*trusted, "dana@example.org", "dana's password");
        ASSERT_FALSE(access.isEmpty());
    }

    struct Case {
        const char* name;
        QString conninfo;
        QString code;
    };
    const QList<Case> cases {
        { "a certificate for another name", "host=127.0.0.1 " + verified.arg(ca), backendcode::databaseHostName },
        { "no CA to check it by", "host=localhost " + verified.arg(dir.filePath("no-such-root.crt")), backendcode::databaseCertificate },
    };
    for (const Case& c : cases) {
        auto backend = SharedDatabaseRig::backend(c.conninfo, state);
        const SessionAnswer rest = sessionSend(*backend, "GET", "/rest/v1/todos?select=id", {}, access);
        EXPECT_EQ(rest.status, 503) << c.name;
        EXPECT_EQ(rest.body.value("code").toString(), c.code) << c.name;
        const QJsonObject credentials { { "email", "dana@example.org" }, { "password", "dana's password" } };
        const SessionAnswer signIn = sessionSend(*backend, "POST", "/auth/v1/token?grant_type=password", credentials);
        EXPECT_EQ(signIn.status, 503) << c.name;
        EXPECT_EQ(signIn.body.value("error_code").toString(), c.code) << c.name;
    }
    // Refused before any password was asked for: the session and the kept password stay, and
    // work again once the certificate is trusted.
    EXPECT_EQ(sessionSend(*SharedDatabaseRig::backend("host=localhost " + verified.arg(ca), state), "GET", "/rest/v1/todos?select=id", {}, access)
                  .status,
              200);

    // A server that is away reads as one: no answer, the session kept.
    rig.cluster().stopServer();
    auto away = SharedDatabaseRig::backend("host=localhost " + verified.arg(ca), state);
    EXPECT_EQ(sessionSend(*away, "GET", "/rest/v1/todos?select=id", {}, access).status, 0);
    rig.cluster().startServer();
}
