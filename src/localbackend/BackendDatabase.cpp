#include "localbackend/BackendDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>


#include <SQLiteCpp/SQLiteCpp.h>

#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel {

namespace {

std::string utf8(const QString& s)
{
    return s.toStdString();
}

QString text(const SQLite::Column& c)
{
    return QString::fromStdString(c.getString());
}

void makePrivateFolder(const QString& folder)
{
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create " + utf8(folder));
    if (::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
        throw std::runtime_error("cannot make " + utf8(folder) + " private");
}

// Created owner-only before SQLite opens it; SQLite gives its WAL and shared-memory files the
// same mode. Answers the descriptor, which holds the file's lock (SQLite's own locks are of
// another kind and do not meet it).
int makePrivateFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot open " + utf8(path));
    if (::fchmod(fd, 0600) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot make " + utf8(path) + " private");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw BackendDatabase::InUse(utf8(path) + " is in use by another running backend");
    }
    return fd;
}

} // namespace

BackendDatabase::BackendDatabase(const QString& path)
{
    makePrivateFolder(QFileInfo(path).absolutePath());
    m_lock = makePrivateFile(path);
    try {
        m_db = std::make_unique<SQLite::Database>(utf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        m_db->exec("PRAGMA journal_mode=WAL");
        // Every commit reaches the disk before it returns: an acknowledged write survives a kill
        // or a power loss.
        m_db->exec("PRAGMA synchronous=FULL");
        m_db->exec("PRAGMA busy_timeout=5000");
        m_db->exec("CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, "
                   "password_hash TEXT NOT NULL)");
        m_db->exec("CREATE TABLE IF NOT EXISTS sessions (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, "
                   "refresh_token TEXT NOT NULL)");
        m_db->exec("CREATE TABLE IF NOT EXISTS access_tokens (token TEXT PRIMARY KEY, session_id TEXT NOT NULL, "
                   "user_id TEXT NOT NULL, expires_at INTEGER NOT NULL)");
        m_db->exec("CREATE TABLE IF NOT EXISTS rows (seq INTEGER PRIMARY KEY AUTOINCREMENT, tbl TEXT NOT NULL, "
                   "key TEXT NOT NULL, body TEXT NOT NULL, UNIQUE (tbl, key))");
    } catch (const SQLite::Exception& e) {
        m_db.reset();
        ::close(m_lock);
        throw std::runtime_error(utf8(path) + ": " + e.what());
    }
}

BackendDatabase::~BackendDatabase()
{
    m_db.reset();
    ::close(m_lock);
}

bool BackendDatabase::isInUse(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

BackendDatabase::Contents BackendDatabase::load(const QDateTime& now)
{
    Contents out;
    SQLite::Statement prune(*m_db, "DELETE FROM access_tokens WHERE expires_at <= ?");
    prune.bind(1, static_cast<int64_t>(now.toSecsSinceEpoch()));
    prune.exec();
    SQLite::Statement users(*m_db, "SELECT id, email, password_hash FROM users");
    while (users.executeStep())
        out.users.append(User { QUuid(text(users.getColumn(0))), text(users.getColumn(1)), text(users.getColumn(2)) });
    SQLite::Statement sessions(*m_db, "SELECT id, user_id, refresh_token FROM sessions");
    while (sessions.executeStep())
        out.sessions.append(
            Session { text(sessions.getColumn(0)), QUuid(text(sessions.getColumn(1))), text(sessions.getColumn(2)) });
    SQLite::Statement tokens(*m_db, "SELECT token, session_id, user_id, expires_at FROM access_tokens");
    while (tokens.executeStep())
        out.accessTokens.append(AccessToken { text(tokens.getColumn(0)), text(tokens.getColumn(1)),
                                              QUuid(text(tokens.getColumn(2))),
                                              QDateTime::fromSecsSinceEpoch(tokens.getColumn(3).getInt64(), Qt::UTC) });
    SQLite::Statement rows(*m_db, "SELECT tbl, body FROM rows ORDER BY seq");
    while (rows.executeStep()) {
        const QByteArray body = QByteArray::fromStdString(rows.getColumn(1).getString());
        out.rows[text(rows.getColumn(0))].append(QJsonDocument::fromJson(body).object());
    }
    return out;
}

void BackendDatabase::write(const QList<RowChange>& rows, const QList<User>& users, const QList<Session>& sessions,
                            const QList<QString>& endedSessions, const QList<AccessToken>& tokens)
{
    try {
        SQLite::Transaction transaction(*m_db);
        if (!rows.isEmpty()) {
            // An update keeps the row's place (its seq); a new row goes last.
            SQLite::Statement put(*m_db, "INSERT INTO rows (tbl, key, body) VALUES (?, ?, ?) "
                                         "ON CONFLICT (tbl, key) DO UPDATE SET body = excluded.body");
            SQLite::Statement drop(*m_db, "DELETE FROM rows WHERE tbl = ? AND key = ?");
            for (const RowChange& c : rows) {
                auto& statement = c.row ? put : drop;
                statement.bind(1, utf8(c.table));
                statement.bind(2, utf8(c.key));
                if (c.row) statement.bind(3, QJsonDocument(*c.row).toJson(QJsonDocument::Compact).toStdString());
                statement.exec();
                statement.reset();
            }
        }
        for (const User& u : users) {
            SQLite::Statement s(*m_db, "INSERT OR REPLACE INTO users (id, email, password_hash) VALUES (?, ?, ?)");
            s.bind(1, utf8(u.id.toString(QUuid::WithoutBraces)));
            s.bind(2, utf8(u.email));
            s.bind(3, utf8(u.passwordHash));
            s.exec();
        }
        for (const Session& session : sessions) {
            SQLite::Statement s(*m_db, "INSERT OR REPLACE INTO sessions (id, user_id, refresh_token) VALUES (?, ?, ?)");
            s.bind(1, utf8(session.id));
            s.bind(2, utf8(session.user.toString(QUuid::WithoutBraces)));
            s.bind(3, utf8(session.refreshToken));
            s.exec();
        }
        for (const QString& id : endedSessions) {
            SQLite::Statement s(*m_db, "DELETE FROM sessions WHERE id = ?");
            s.bind(1, utf8(id));
            s.exec();
            SQLite::Statement t(*m_db, "DELETE FROM access_tokens WHERE session_id = ?");
            t.bind(1, utf8(id));
            t.exec();
        }
        for (const AccessToken& token : tokens) {
            SQLite::Statement s(*m_db, "INSERT OR REPLACE INTO access_tokens (token, session_id, user_id, expires_at) "
                                       "VALUES (?, ?, ?, ?)");
            s.bind(1, utf8(token.token));
            s.bind(2, utf8(token.sessionId));
            s.bind(3, utf8(token.user.toString(QUuid::WithoutBraces)));
            s.bind(4, static_cast<int64_t>(token.expiresAt.toSecsSinceEpoch()));
            s.exec();
        }
        transaction.commit();
    } catch (const SQLite::Exception& e) {
        throw std::runtime_error(e.what());
    }
}

} // namespace corvel
