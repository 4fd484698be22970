#pragma once

#include "backendserver/rest/ColumnValues.h"
#include "backendserver/rest/PostgrestError.h"
#include "backendserver/rest/RestStatement.h"
#include "backendserver/schema/SchemaModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace SQLite {
class Database;
class Exception;
class Statement;
}

namespace corvel {

// The local backend's rows: one SQLite file (or a database in memory), owner-only, with the
// model's tables (SqliteSchema) and the accounts, sessions and tokens. Every request's statements
// run in one transaction that reaches the disk before its answer goes out. One backend at a time
// serves a file: a second is refused, so that a restart never leaves two servers answering for
// one account.
//
// A file of an earlier version is brought to the model at the first start, nothing lost: the
// first format's JSON rows, or tables made from older migrations, are read into the tables as
// they stand now, and a row the tables refuse (a column they do not have, a value not of its
// type, a required value missing, a key taken, a row it points at missing) is kept in the table
// "local_refused_rows" with the reason, and named in setAside().
class BackendDatabase {
public:
    // Another backend holds the file.
    class InUse : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct User {
        QUuid id;
        QString email;
        QString passwordHash;
    };
    struct Session {
        QString id;
        QUuid user;
        QString refreshToken;
    };
    struct AccessToken {
        QString token;
        QString sessionId;
        QUuid user;
        QDateTime expiresAt;
    };

    // Opens or creates the file, making its folder 0700 and the file 0600, and holds it until
    // destroyed; an empty path keeps everything in memory. `now` is the time of writes and
    // tokens. Throws InUse while another backend holds the file, std::runtime_error with the
    // reason when it cannot open it.
    BackendDatabase(const db::Schema& schema, const QString& path, std::function<QDateTime()> now);
    ~BackendDatabase();

    // Whether a running backend holds the file at `path` (false when there is no such file).
    static bool isInUse(const QString& path);
    bool isPersistent() const { return m_lock >= 0; }
    // What opening the file set aside in "local_refused_rows", a line each; empty when nothing.
    const QStringList& setAside() const { return m_setAside; }

    // --- statements
    // The caller auth.uid() stands for in the statements that follow (the column defaults).
    void setCaller(std::optional<QUuid> user) { m_caller = user; }
    // Runs a statement and answers its rows, read as its columns' types. A constraint of
    // `table` the statement breaks is thrown as PostgreSQL names it (PostgrestError); any other
    // failure as std::runtime_error.
    QList<QList<db::SqlValue>> run(const SqlStatement& statement, const db::Table* table = nullptr,
                                   const SqlCaller& caller = {});

    // One write transaction (BEGIN IMMEDIATE); now() is its start for all its statements, as in
    // PostgreSQL. Rolled back unless committed; commit() returns once the change is on disk.
    class Transaction {
    public:
        explicit Transaction(BackendDatabase& database);
        ~Transaction();
        void commit();

    private:
        BackendDatabase& m_database;
        bool m_open = true;
    };

    // The tables' CHECKs left out for the writes while it lives, when `ignore`.
    class ChecksIgnored {
    public:
        ChecksIgnored(BackendDatabase& database, bool ignore);
        ~ChecksIgnored();

    private:
        BackendDatabase& m_database;
        bool m_ignore;
    };

    // --- accounts
    std::optional<User> userByEmail(const QString& email);
    std::optional<User> user(const QUuid& id);
    void putUser(const User& user);
    int userCount();
    void putSession(const Session& session);
    std::optional<Session> sessionByRefreshToken(const QString& refreshToken);
    QList<Session> sessionsOf(const QUuid& user);
    // With a `reason`, the session's tokens keep it: a request that brings one later learns why it
    // ended (endedReason), until the person signs in here again (forgetEnded).
    void endSession(const QString& sessionId, const QString& reason = {});
    std::optional<QString> endedReason(const QString& token);
    void forgetEnded(const QUuid& user);
    void putAccessToken(const AccessToken& token);
    std::optional<AccessToken> accessToken(const QString& token);
    // Every access token counts as expired from `at` on.
    void expireAccessTokens(const QDateTime& at);

private:
    friend class Transaction;
    class Functions;

    void createTables();
    void moveFirstFormatRows();
    void rebuild(const db::Table& table, const QString& storedTypes);
    void settleForeignKeys();
    void setAsideRow(const QString& table, const QJsonObject& row, const QString& reason);
    QString nowText() const;
    PostgrestError constraintError(const SQLite::Exception& e, const db::Table& table, const SqlStatement& statement,
                                   const SqlCaller& caller);

    const db::Schema& m_schema;
    std::function<QDateTime()> m_now;
    int m_lock = -1;
    std::unique_ptr<SQLite::Database> m_db;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_statements;
    std::optional<QUuid> m_caller;
    QString m_transactionTime;
    QStringList m_setAside;
    int m_setAsideCount = 0;
};

} // namespace corvel
