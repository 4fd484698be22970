#pragma once

#include "backend/AuthSession.h"
#include "localbackend/BackendDatabase.h"
#include "localbackend/LocalRequest.h"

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

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace corvel {
class Clock;
}

namespace corvel {

// How a table behaves; an empty `columns` accepts any column.
struct LocalTable {
    QStringList primaryKey { QStringLiteral("id") };
    QList<QStringList> uniqueKeys;
    // Row-level security: a user sees and writes only rows whose owner column holds their id;
    // anonymous callers see none. Empty: every caller sees every row.
    QString ownerColumn;
    // Fill a missing primary-key "id" with a new UUID (lower case, as the database writes it).
    bool generateId = false;
    QJsonObject defaults;
    QStringList columns;
    // A missing owner column is filled with the caller's id, as a column default of auth.uid() does.
    bool ownerFromCaller = false;
    // Columns the database stamps with the current time: on insert when missing, and (updated)
    // on every insert and update, as a trigger keeps it.
    QString createdAtColumn{};
    QString updatedAtColumn{};
    // Read by every caller, written by none over the wire (rows come from the seed only).
    bool readOnly = false;
};

// The backend that runs on this machine when no hosted one is configured: a loopback HTTP
// server that applies the PostgREST rules the app uses (filters with SQL null semantics, or/and
// groups, in-lists, ordering with nulls, limit/offset, single-object answers, insert/upsert with
// on_conflict and ignore/merge, update, delete, per-user row visibility) to its tables; the auth
// endpoints (password, refresh with rotation, logout with scope, user); remote procedures and
// server functions. Tests run it in-process and also use its log of every request, its held
// answers and its switches for failures.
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

    // Keeps users, sessions and rows in the SQLite file at `path` from now on, after loading what
    // it holds (call before defining users or rows). Answers an error text, empty on success.
    // Without it everything stays in memory.
    QString open(const QString& path);
    bool isPersistent() const { return m_database != nullptr; }
    int userCount() const { return int(m_users.size()); }

    // Listens on 127.0.0.1; port 0 picks a free one. Answers whether it listens.
    bool listen(quint16 port = 0);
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
    // Revokes every session (refresh token) of the user, as an administrator would.
    void revokeSessions(const QUuid& user);
    bool isRefreshTokenValid(const QString& refreshToken) const;
    int sessionCount(const QUuid& user) const;

    // --- tables
    void defineTable(const QString& name, LocalTable table = {});
    // The tables of the app's own records that the backend subsystem writes and reads.
    void defineAppTables();
    // "hanil", "hanil_minutes", "hanil_days", "hanil_suggestions", each owned by "user_id"
    // (part of defineAppTables).
    void defineHanilTables();
    // "todos", "todo_categories", "focus_projects" (part of defineAppTables).
    void defineTodoTables();
    // The time rows are stamped with, as the database writes it (microseconds, +00:00).
    QString timestampText() const;
    // Seeds rows as they stand, past every rule.
    void insertRows(const QString& table, const QJsonArray& rows);
    QJsonArray rows(const QString& table) const;
    // Changes the rows `pick` selects in place, past the request rules (remote procedures do
    // their own checks); answers how many changed.
    int updateRows(const QString& table, const std::function<bool(const QJsonObject&)>& pick,
                   const std::function<void(QJsonObject&)>& change);
    void clearRows(const QString& table);

    // --- remote procedures (rest/v1/rpc/<name>) and server functions (functions/v1/<name>)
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

    // Loads users, tables, rows and canned function answers from a seed document (see the
    // corvelfocus-backend program) over the tables defined so far. Answers an error text, empty
    // on success.
    QString loadSeed(const QJsonObject& seed);

Q_SIGNALS:
    void requestReceived(const corvel::LocalRequest& request);

private:
    struct Table {
        LocalTable spec;
        QJsonArray rows;
    };
    struct Session {
        QUuid user;
        QString refreshToken;
    };
    struct AccessToken {
        QString sessionId;
        QUuid user;
        QDateTime expiresAt;
    };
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
    LocalResponse dispatch(const LocalRequest& request);
    std::optional<LocalResponse> authenticate(const LocalRequest& request, Caller& caller, bool restShape) const;

    LocalResponse auth(const LocalRequest& request);
    LocalResponse rest(const LocalRequest& request, const Caller& caller);
    LocalResponse function(const LocalRequest& request, const Caller& caller);
    QJsonObject newSession(const QUuid& user, const QString& sessionId);
    void endSession(const QString& sessionId);
    // Notes a row that changed (none before: added; none after: removed) for the next write.
    void noteRowChange(const QString& table, const std::optional<QJsonObject>& before,
                       const std::optional<QJsonObject>& after);
    // Writes what changed since the last write; throws when the disk refused it.
    void persist();
    void loadFromDatabase();

    const Clock* m_clock;
    QTcpServer* m_server;
    QString m_anonKey = QStringLiteral("local-anon-key");
    qint64 m_tokenLifetime = 3600;
    QHash<QString, QPair<QString, QUuid>> m_users; // email -> (password hash, id)
    QHash<QUuid, QString> m_emails;
    QHash<QString, Session> m_sessions;            // session id -> session
    QHash<QString, AccessToken> m_accessTokens;
    QHash<QString, Table> m_tables;
    QHash<QString, Handler> m_rpcs;
    QHash<QString, Handler> m_functions;
    QList<LocalRequest> m_requests;
    std::unique_ptr<BackendDatabase> m_database;
    QList<BackendDatabase::RowChange> m_pendingRows;
    QList<BackendDatabase::User> m_pendingUsers;
    QList<BackendDatabase::Session> m_pendingSessions;
    QList<QString> m_endedSessions;
    QList<BackendDatabase::AccessToken> m_pendingTokens;
    bool m_keepsLog = true;
    std::optional<QString> m_holdPrefix;
    QList<QPair<QPointer<QTcpSocket>, LocalRequest>> m_held;
    QList<Override> m_overrides;
};

} // namespace corvel
