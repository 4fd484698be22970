#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QSocketNotifier;

struct pg_conn;

namespace corvel {

// A failure of the shared database: the connection (refused, a wrong password, a certificate
// that does not name the host, no answer, lost on the way) or a statement the server refused,
// with its SQLSTATE. what() is a sentence for the log or the terminal; it never holds a password.
class DatabaseError : public std::runtime_error {
public:
    enum class Kind {
        Refused,     // nothing listens there, or a firewall turns the connection away
        BadPassword, // the server refused the login's password
        NoPassword,  // the server asks for a password and none was given
        Certificate, // TLS: the server's certificate is not trusted
        HostName,    // TLS: the server's certificate does not name the host it was reached at
        Unreachable, // any other failure to connect, a time-out included
        Lost,        // an open connection ended
        Statement,   // the server refused a statement
    };

    DatabaseError(Kind kind, const QString& message, QString sqlstate = {}, QString detail = {}, QString hint = {});

    Kind kind() const { return m_kind; }
    bool isConnectionFailure() const { return m_kind != Kind::Statement; }
    QString message() const { return QString::fromUtf8(what()); }
    // A statement's: the SQLSTATE ("42501"), the server's detail and hint.
    QString sqlstate() const { return m_sqlstate; }
    QString detail() const { return m_detail; }
    QString hint() const { return m_hint; }

    // Reads libpq's account of a connection that failed.
    static DatabaseError ofConnection(const QString& libpqMessage, bool neededPassword);

private:
    Kind m_kind;
    QString m_sqlstate;
    QString m_detail;
    QString m_hint;
};

// The rows of a statement, each value as PostgreSQL's text (none for NULL).
struct PgResult {
    QList<QByteArray> columns;
    QList<QList<std::optional<QByteArray>>> rows;
    // Rows an insert, update or delete touched.
    qint64 affected = 0;
};

// One connection to PostgreSQL through libpq that never blocks the event loop: the connection
// is made with PQconnectStartParams/PQconnectPoll and statements are sent with PQsendQueryParams,
// each step taken when the socket is ready (QSocketNotifier). Statements wait their turn, one at
// a time. `sslmode` and every other key of the connection string are libpq's own. Main thread
// only.
class PgConnection : public QObject {
    Q_OBJECT
public:
    using Parameters = QList<std::optional<QString>>;
    static constexpr std::chrono::milliseconds defaultConnectTimeout{15'000};
    // How long a statement may go without its answer before the connection counts as lost: longer
    // than the people's statement_timeout, so that a slow statement fails as a statement.
    static constexpr std::chrono::milliseconds defaultAnswerTimeout{45'000};

    ~PgConnection() override;

    // Connects to `conninfo` (key=value pairs or a postgresql:// address), with `overrides`
    // (user, password and the like) put over its keys. Throws DatabaseError, also when no
    // connection is made within `timeout`.
    static QCoro::Task<std::unique_ptr<PgConnection>> open(QString conninfo, QList<QPair<QByteArray, QByteArray>> overrides = {},
                                                           std::chrono::milliseconds timeout = defaultConnectTimeout);

    // One statement with its parameters ($1, $2, … as text, none for NULL); with `role`, as that
    // role (SET LOCAL ROLE in a transaction of its own). Throws DatabaseError.
    QCoro::Task<PgResult> query(QString sql, Parameters parameters = {}, QString role = {});
    // Statements separated by semicolons, sent together: they run in one transaction unless
    // they say otherwise. Throws DatabaseError.
    QCoro::Task<void> execute(QString script);

    // The time a statement may take to answer; zero: no limit (the administrator's migrations).
    void setAnswerTimeout(std::chrono::milliseconds timeout);

    // Whether the connection ended (lost() was emitted).
    bool isLost() const { return m_lost; }
    // The login the connection signed in as, and where: as libpq names the server, port and
    // database it reached (the password file's fields).
    QString user() const;
    QString host() const;
    QString port() const;
    QString database() const;
    // What the server says besides answers (warnings, notices), line by line; none: dropped.
    void setNoticeHandler(std::function<void(const QString&)> handler) { m_notice = std::move(handler); }
    // The SCRAM verifier of `password` for `login`, made here, as psql's \password makes it: the
    // server never sees the password.
    QByteArray passwordVerifier(const QString& password, const QString& login) const;

    // The keys `conninfo` sets, as libpq reads them; nullopt with libpq's complaint in `error`
    // when it cannot read them.
    static std::optional<QList<QPair<QByteArray, QByteArray>>> parse(const QString& conninfo, QString* error = nullptr);

Q_SIGNALS:
    // The connection ended while open (the server stopped, the network went).
    void lost();

private:
    struct Operation;
    struct Awaiter;

    PgConnection();
    void watch();
    void onReadable();
    void onWritable();
    void poll();
    void connected();
    void failConnect(const DatabaseError& error);
    void sendNext();
    void sendStep();
    void flush();
    void collect();
    void finish(std::shared_ptr<Operation> operation);
    void endConnection(const DatabaseError& error);
    static void resumeLater(std::coroutine_handle<> handle);
    static void forwardNotice(void* self, const char* message);

    pg_conn* m_conn = nullptr;
    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_read;
    std::unique_ptr<QSocketNotifier> m_write;
    QTimer m_connectDeadline;
    QTimer m_answerDeadline;
    std::shared_ptr<Operation> m_connecting;
    std::deque<std::shared_ptr<Operation>> m_queue;
    std::shared_ptr<Operation> m_current;
    std::function<void(const QString&)> m_notice;
    bool m_lost = false;
};

} // namespace corvel
