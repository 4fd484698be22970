#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace SQLite {
class Database;
}

namespace corvel {

// The local backend's rows on disk: one SQLite file, owner-only, written in one transaction per
// answered request and synced before the answer goes out.
class BackendDatabase {
public:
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

    // Opens or creates the file, making its folder 0700 and the file 0600. Throws
    // std::runtime_error with the reason when it cannot.
    explicit BackendDatabase(const QString& path);
    ~BackendDatabase();

    // Everything stored; access tokens that expired before `now` are dropped on the way.
    Contents load(const QDateTime& now);

    // Writes everything in one transaction; answers only once it is on disk. Throws on failure,
    // leaving the file as it was.
    void write(const QList<RowChange>& rows, const QList<User>& users, const QList<Session>& sessions,
               const QList<QString>& endedSessions, const QList<AccessToken>& tokens);

private:
    std::unique_ptr<SQLite::Database> m_db;
};

} // namespace corvel
