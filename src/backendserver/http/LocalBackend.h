#pragma once

#include "backend/AuthSession.h"
#include "backendserver/sqlite/BackendDatabase.h"
#include "backendserver/rest/RestStatement.h"
#include "backendserver/schema/SchemaModel.h"
#include "backendserver/rest/LocalRequest.h"
#include "backendserver/postgres/SharedDatabase.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpSocket>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace corvel {
class Clock;
struct TlsIdentity;
}

namespace corvel {

// The backend that runs on this machine when no hosted one is configured: a loopback HTTP
// server over the tables the migrations in backend/postgres/ define (db::Schema::shipped()),
// kept in SQLite (BackendDatabase). Each REST request (filters with SQL null semantics, or/and
// groups, in-lists, ordering with nulls, limit/offset, single-object answers, insert/upsert with
// on_conflict and ignore/merge, update, delete) becomes one SQL statement (RestStatement) held
// to the grants and the owner policy, and bad input gets PostgreSQL's answer. Beside them: the
// auth endpoints (password, refresh with rotation, logout with scope, user), the remote
// procedures (LocalProcedures.cpp) and server functions. Tests run it in-process and also use
// its log of every request, its held answers and its switches for failures.
class LocalBackend : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        ServerError, // 500 with a PostgREST-shaped body
        NoAnswer,    // keeps the connection open and never answers
        Garbage,     // answers bytes that are not HTTP, then closes
        Disconnect,  // closes the connection without a word
        CutOff,      // a 200 whose body stops short of its length, then closes
    };

    using Handler = std::function<LocalResponse(const LocalRequest& request, std::optional<QUuid> user)>;

    // `clock` decides token expiry (a test's manual clock); none: the system clock.
    explicit LocalBackend(const Clock* clock = nullptr, QObject* parent = nullptr);
    ~LocalBackend() override;

    // Keeps users, sessions and rows in the SQLite file at `path` from now on (call before adding
    // users or rows). Answers an error text, empty on success. Without it everything stays in a
    // database in memory.
    QString open(const QString& path);
    // Keeps the rows in the shared PostgreSQL database `conninfo` names instead (several computers
    // on one account), and in the file at `stateFile` only the sign-ins of this computer, with
    // beside it the passwords of the people signed in here (an owner-only libpq password file).
    // Each person's requests run on a connection as their own login, so that the database's
    // row-level security keeps them to their rows. While the database cannot be reached, a
    // request is dropped unanswered, as an unreachable server's would be. Answers an error text,
    // empty on success.
    QString openShared(const QString& conninfo, const QString& stateFile);
    bool isShared() const { return m_shared != nullptr; }
    // The status of an answer that is none: the connection is dropped without one, as an
    // unreachable server's is (the shared database cannot be reached).
    static constexpr int unreachable = 0;
    bool isPersistent() const { return m_database->isPersistent(); }
    // What opening the file set aside: rows of an earlier version the tables refuse (see
    // BackendDatabase); empty when nothing.
    QStringList setAside() const { return m_database->setAside(); }
    int userCount() const { return m_database->userCount(); }
    // The account with this e-mail (any case).
    std::optional<BackendDatabase::User> account(const QString& email) const { return m_database->userByEmail(email); }

    // Listens on 127.0.0.1; port 0 picks a free one. Answers whether it listens.
    bool listen(quint16 port = 0);
    // The same over TLS with `identity`: only a client that trusts its certificate gets past the
    // handshake, and nothing is read before it.
    bool listenSecurely(quint16 port, const TlsIdentity& identity);
    quint16 port() const;
    QUrl url() const;
    QString anonKey() const { return m_anonKey; }
    // The time tokens expire and rows are stamped by.
    QDateTime now() const;

    // --- users and sessions
    QUuid addUser(const QString& email, const QString& password, QUuid id = QUuid::createUuid());
    // A session as a sign-in would give it, for tests that start signed in. `lifetimeSeconds`
    // may be negative for an already expired access token.
    AuthSession issueSession(const QUuid& user, qint64 lifetimeSeconds = 3600);
    void setAccessTokenLifetime(qint64 seconds) { m_tokenLifetime = seconds; }
    // Every access token issued so far counts as expired from now on.
    void expireAccessTokens();
    // Ends every session of the user, as an administrator would: their refresh and access tokens
    // are refused from now on, with `reason` (an auth error code) when one is given, until they
    // sign in here again.
    void revokeSessions(const QUuid& user, const QString& reason = {});
    bool isRefreshTokenValid(const QString& refreshToken) const;
    int sessionCount(const QUuid& user) const;

    // --- rows, as the database's owner writes them: past the grants and the owner policy, but
    // each value of its column's type and every key, reference and CHECK kept (a row the tables
    // refuse throws the PostgrestError PostgreSQL would give). A seed names each row's user.
    void insertRows(const QString& table, const QJsonArray& rows, bool pastChecks = false);
    // Every row of the table, every user's, in the order they were written, as the REST layer
    // writes them.
    QJsonArray rows(const QString& table) const;
    void clearRows(const QString& table);

    // --- remote procedures (rest/v1/rpc/<name>) and server functions (functions/v1/<name>)
    // A handler of a test's stands in for the procedure of that name.
    void onRpc(const QString& name, Handler handler);
    void onFunction(const QString& name, Handler handler);

    // --- request log
    QList<LocalRequest> requests() const { return m_requests; }
    // A long-running backend keeps no log; tests keep it (the default).
    void setKeepsRequestLog(bool keeps) { m_keepsLog = keeps; }
    // Requests whose path starts with `pathPrefix` (e.g. "/rest/v1/focus_devices").
    QList<LocalRequest> requestsTo(const QString& pathPrefix) const;
    void clearRequests() { m_requests.clear(); }

    // --- failure switches: the next `times` requests under `pathPrefix` (-1: all from now on)
    void fail(Failure failure, const QString& pathPrefix = {}, int times = 1);
    // Answer the next `times` requests under `pathPrefix` with `response` instead.
    void respond(const LocalResponse& response, const QString& pathPrefix = {}, int times = 1);
    // Answer the next `times` requests that `matches` picks out (e.g. by a query value) with `response`.
    void respondWhen(std::function<bool(const LocalRequest&)> matches, const LocalResponse& response, int times = 1);
    void clearFailures() { m_overrides.clear(); }

    // --- held answers: requests under `pathPrefix` are logged at once but answered (and applied)
    // only when the test calls releaseHeld(), in their order; a view can be seen mid-request.
    void holdAnswers(const QString& pathPrefix = {});
    void releaseHeld();
    // Answers the first `count` held requests; later ones stay held.
    void releaseFirstHeld(int count);
    int heldCount() const { return int(m_held.size()); }

    // Loads users, rows and canned function answers from a seed document (see the
    // corvelfocus-backend program). Answers an error text, empty on success.
    // With `pastChecks` the rows are written past the tables' CHECKs, as rows a database kept from
    // before a CHECK existed (for tests of what reads such rows).
    QString loadSeed(const QJsonObject& seed, bool pastChecks = false);

Q_SIGNALS:
    void requestReceived(const corvel::LocalRequest& request);

private:
    struct Override {
        std::optional<Failure> failure;
        LocalResponse response;
        QString pathPrefix;
        int remaining;
        std::function<bool(const LocalRequest&)> matches;
    };
    struct Caller {
        bool anonymous = true;
        std::optional<QUuid> user;
        std::optional<QString> sessionId;
    };
    class Connection;

    void onNewConnection();
    void handle(QTcpSocket* socket, const LocalRequest& request);
    void answer(QTcpSocket* socket, const LocalRequest& request);
    void write(QTcpSocket* socket, const LocalResponse& response);
    void finishAnswering(QTcpSocket* socket, const LocalResponse& response);
    LocalResponse dispatch(const LocalRequest& request);
    std::optional<LocalResponse> authenticate(const LocalRequest& request, Caller& caller, bool restShape) const;

    LocalResponse auth(const LocalRequest& request);
    LocalResponse rest(const LocalRequest& request, const Caller& caller);
    // What a request under /rest/v1 names: a table, a procedure, or an answer already (a test's
    // handler, or neither found).
    struct RestTarget {
        const db::Table* table = nullptr;
        const db::Function* function = nullptr;
        std::optional<LocalResponse> answer;
    };
    RestTarget restTarget(const LocalRequest& request, const Caller& caller);
    LocalResponse table(const db::Table& table, const LocalRequest& request, const SqlCaller& caller);
    LocalResponse procedure(const db::Function& function, const LocalRequest& request, const SqlCaller& caller);
    LocalResponse function(const LocalRequest& request, const Caller& caller);
    QJsonObject newSession(const QUuid& user, const QString& sessionId);
    static QString freshSessionId();
    QHash<QString, db::SqlValue> procedureArguments(const db::Function& function, const LocalRequest& request) const;

    // The shared database (SharedRest.cpp).
    QCoro::Task<void> answerShared(QPointer<QTcpSocket> socket, LocalRequest request);
    QCoro::Task<LocalResponse> sharedDispatch(LocalRequest request);
    QCoro::Task<LocalResponse> sharedSignIn(LocalRequest request);
    QCoro::Task<LocalResponse> sharedRest(LocalRequest request, Caller caller);
    QCoro::Task<LocalResponse> sharedTable(const db::Table& table, LocalRequest request, SqlCaller caller, PgConnection& connection);
    QCoro::Task<LocalResponse> sharedProcedure(const db::Function& function, LocalRequest request, SqlCaller caller,
                                               PgConnection& connection);
    // The role a caller's statements run as on a connection of the shared database: none for a
    // person (their own login), "anon" for a signed-out caller.
    static QString sharedRole(const SqlCaller& caller);
    // Ends every session of the person on this computer and forgets their password.
    void endSharedSessions(const QUuid& user, const QString& login, const QString& reason = {});

    const Clock* m_clock;
    QTcpServer* m_server;
    bool m_secure = false;
    QString m_anonKey = QStringLiteral("local-anon-key");
    qint64 m_tokenLifetime = 3600;
    std::unique_ptr<BackendDatabase> m_database;
    std::unique_ptr<SharedDatabase> m_shared;
    QHash<QString, Handler> m_rpcs;
    QHash<QString, Handler> m_functions;
    QList<LocalRequest> m_requests;
    bool m_keepsLog = true;
    std::optional<QString> m_holdPrefix;
    QList<QPair<QPointer<QTcpSocket>, LocalRequest>> m_held;
    QList<Override> m_overrides;
};

} // namespace corvel
