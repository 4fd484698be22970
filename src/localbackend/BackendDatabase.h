#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <stdexcept>

namespace SQLite {
class Database;
}

namespace corvel {

// The local backend's rows on disk: one SQLite file, owner-only, written in one transaction per
// answered request and synced before the answer goes out. One backend at a time holds a file:
// each keeps its rows in memory, so a second one would answer from rows gone stale.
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
    // One change of a table row under its primary-key text; no row: the row is gone.
    struct RowChange {
        QString table;
        QString key;
        std::optional<QJsonObject> row;
    };
    struct Contents {
        QList<User> users;
        QList<Session> sessions;
        QList<AccessToken> accessTokens;
        QHash<QString, QList<QJsonObject>> rows; // table -> rows in the order they were first written
    };

    // Opens or creates the file, making its folder 0700 and the file 0600, and holds it until
    // destroyed. Throws InUse while another backend holds it, std::runtime_error with the reason
    // when it cannot open it.
    explicit BackendDatabase(const QString& path);
    ~BackendDatabase();

    // Whether a running backend holds the file at `path` (false when there is no such file).
    static bool isInUse(const QString& path);

    // Everything stored; access tokens that expired before `now` are dropped on the way.
    Contents load(const QDateTime& now);

    // Writes everything in one transaction; answers only once it is on disk. Throws on failure,
    // leaving the file as it was.
    void write(const QList<RowChange>& rows, const QList<User>& users, const QList<Session>& sessions,
               const QList<QString>& endedSessions, const QList<AccessToken>& tokens);

private:
    int m_lock = -1;
    std::unique_ptr<SQLite::Database> m_db;
};

} // namespace corvel
