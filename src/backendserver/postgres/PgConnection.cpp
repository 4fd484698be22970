#include "backendserver/postgres/PgConnection.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <libpq-fe.h>

namespace corvel {

// --- errors

DatabaseError::DatabaseError(Kind kind, const QString& message, QString sqlstate, QString detail, QString hint)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_sqlstate(std::move(sqlstate))
    , m_detail(std::move(detail))
    , m_hint(std::move(hint))
{
}

DatabaseError DatabaseError::ofConnection(const QString& libpqMessage, bool neededPassword)
{
    // libpq's own lines (in English: the backend runs with LC_MESSAGES=C), after ours.
    const QString said = libpqMessage.trimmed().replace(u'\n', QStringLiteral("; ")).replace(u'\t', u' ');
    const auto with = [&](Kind kind, const QString& sentence) { return DatabaseError(kind, sentence + QStringLiteral(" (libpq: ") + said + u')'); };
    if (said.contains(QLatin1String("password authentication failed")))
        return with(Kind::BadPassword, QStringLiteral("The database refused the password of this login."));
    if (neededPassword || said.contains(QLatin1String("no password supplied")))
        return with(Kind::NoPassword, QStringLiteral("The database asks for a password and none was given."));
    if (said.contains(QLatin1String("does not match host name")))
        return with(Kind::HostName,
                    QStringLiteral("The database server's certificate does not name the host of the connection string, so the "
                                   "connection was refused (sslmode=verify-full)."));
    if (said.contains(QLatin1String("certificate")))
        return with(Kind::Certificate, QStringLiteral("The database server's TLS certificate was not accepted."));
    if (said.contains(QLatin1String("Connection refused")))
        return with(Kind::Refused,
                    QStringLiteral("The database server refused the connection: nothing listens at that address and port, or a "
                                   "firewall turns it away."));
    return with(Kind::Unreachable, QStringLiteral("Cannot connect to the database."));
}

// --- operations

struct PgConnection::Operation {
    QByteArray sql;
    std::optional<Parameters> parameters; // none: a script of several statements
    // With a role: the statement in a transaction of its own, run as that role; the steps are
    // the transaction's start, the statement and its end.
    QByteArray role;
    enum class Step { Begin, Statement, End } step = Step::Statement;
    PgResult result;
    std::optional<DatabaseError> error;
    bool done = false;
    std::coroutine_handle<> waiter;
};

struct PgConnection::Awaiter {
    std::shared_ptr<Operation> operation;

    bool await_ready() const noexcept { return operation->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { operation->waiter = handle; }
    void await_resume() const noexcept {}
};

void PgConnection::resumeLater(std::coroutine_handle<> handle)
{
    // From the event loop, never from inside a notifier's handler: the resumed code may end
    // this connection.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}

void PgConnection::finish(std::shared_ptr<Operation> operation)
{
    operation->done = true;
    if (operation->waiter) resumeLater(std::exchange(operation->waiter, {}));
}

// --- connecting

PgConnection::PgConnection()
{
    m_connectDeadline.setSingleShot(true);
    connect(&m_connectDeadline, &QTimer::timeout, this, [this] {
        failConnect(DatabaseError(DatabaseError::Kind::Unreachable,
                                  QStringLiteral("No answer from the database server within %1 s.").arg(m_connectDeadline.interval() / 1000)));
    });
    m_answerDeadline.setSingleShot(true);
    m_answerDeadline.setInterval(defaultAnswerTimeout);
    connect(&m_answerDeadline, &QTimer::timeout, this, [this] {
        endConnection(DatabaseError(DatabaseError::Kind::Lost,
                                    QStringLiteral("No answer from the database server within %1 s.").arg(m_answerDeadline.interval() / 1000)));
    });
}

PgConnection::~PgConnection()
{
    const DatabaseError closed(DatabaseError::Kind::Lost, QStringLiteral("The database connection was closed."));
    if (m_connecting) {
        m_connecting->error = closed;
        finish(std::exchange(m_connecting, {}));
    }
    if (m_current) {
        m_current->error = closed;
        finish(std::exchange(m_current, {}));
    }
    for (auto& operation : std::exchange(m_queue, {})) {
        operation->error = closed;
        finish(operation);
    }
    m_read.reset();
    m_write.reset();
    if (m_conn) PQfinish(m_conn);
}

std::optional<QList<QPair<QByteArray, QByteArray>>> PgConnection::parse(const QString& conninfo, QString* error)
{
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &message);
    if (!options) {
        if (error) *error = message ? QString::fromUtf8(message).trimmed() : QStringLiteral("out of memory");
        PQfreemem(message);
        return std::nullopt;
    }
    QList<QPair<QByteArray, QByteArray>> keys;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val) keys.append({ QByteArray(o->keyword), QByteArray(o->val) });
    PQconninfoFree(options);
    return keys;
}

QCoro::Task<std::unique_ptr<PgConnection>> PgConnection::open(QString conninfo, QList<QPair<QByteArray, QByteArray>> overrides,
                                                              std::chrono::milliseconds timeout)
{
    QString problem;
    auto keys = parse(conninfo, &problem);
    if (!keys) throw DatabaseError(DatabaseError::Kind::Unreachable, QStringLiteral("The connection string cannot be read: %1").arg(problem));
    for (const auto& [key, value] : overrides) {
        keys->removeIf([&](const auto& k) { return k.first == key; });
        keys->append({ key, value });
    }
    // A network that drops the connection without a word ends it within about half a minute
    // instead of leaving each request to wait for traffic to resume; the string may say otherwise.
    const QList<QPair<QByteArray, QByteArray>> defaults {
        { "fallback_application_name", "corvelfocus-backend" },
        { "keepalives", "1" },
        { "keepalives_idle", "10" },
        { "keepalives_interval", "5" },
        { "keepalives_count", "3" },
        { "tcp_user_timeout", "20000" },
    };
    for (const auto& [key, value] : defaults)
        if (std::none_of(keys->begin(), keys->end(), [&](const auto& k) { return k.first == key; })) keys->append({ key, value });
    QList<const char*> keywords;
    QList<const char*> values;
    for (const auto& [key, value] : *keys) {
        keywords << key.constData();
        values << value.constData();
    }
    keywords << nullptr;
    values << nullptr;

    std::unique_ptr<PgConnection> self(new PgConnection);
    self->m_conn = PQconnectStartParams(keywords.constData(), values.constData(), 0);
    if (!self->m_conn) throw DatabaseError(DatabaseError::Kind::Unreachable, QStringLiteral("Out of memory for a database connection."));
    if (PQstatus(self->m_conn) == CONNECTION_BAD)
        throw DatabaseError::ofConnection(QString::fromUtf8(PQerrorMessage(self->m_conn)), false);
    PQsetNoticeProcessor(self->m_conn, &PgConnection::forwardNotice, self.get());
    auto operation = std::make_shared<Operation>();
    self->m_connecting = operation;
    self->m_connectDeadline.start(timeout);
    // As if PQconnectPoll had answered "writing", as libpq's documentation says to begin.
    self->watch();
    self->m_write->setEnabled(true);
    Awaiter awaiter { operation };
    co_await awaiter;
    if (operation->error) throw DatabaseError(*operation->error);
    co_return std::move(self);
}

void PgConnection::watch()
{
    const int socket = PQsocket(m_conn);
    if (socket == m_socket && m_read) return;
    m_read.reset();
    m_write.reset();
    m_socket = socket;
    if (socket < 0) return;
    m_read = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    m_write = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
    m_read->setEnabled(false);
    m_write->setEnabled(false);
    connect(m_read.get(), &QSocketNotifier::activated, this, &PgConnection::onReadable);
    connect(m_write.get(), &QSocketNotifier::activated, this, &PgConnection::onWritable);
}

void PgConnection::onReadable()
{
    if (m_connecting) {
        poll();
        return;
    }
    if (!m_conn || m_lost) return;
    if (!PQconsumeInput(m_conn)) {
        endConnection(DatabaseError(DatabaseError::Kind::Lost,
                                    QStringLiteral("The database connection was lost: %1").arg(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed())));
        return;
    }
    while (PGnotify* note = PQnotifies(m_conn)) PQfreemem(note);
    if (m_current) {
        collect();
    } else if (PQstatus(m_conn) == CONNECTION_BAD) {
        endConnection(DatabaseError(DatabaseError::Kind::Lost, QStringLiteral("The database connection was lost.")));
    }
}

void PgConnection::onWritable()
{
    if (m_connecting) {
        poll();
        return;
    }
    flush();
}

void PgConnection::poll()
{
    switch (PQconnectPoll(m_conn)) {
    case PGRES_POLLING_READING:
        watch();
        if (m_write) m_write->setEnabled(false);
        if (m_read) m_read->setEnabled(true);
        return;
    case PGRES_POLLING_WRITING:
        watch();
        if (m_read) m_read->setEnabled(false);
        if (m_write) m_write->setEnabled(true);
        return;
    case PGRES_POLLING_OK:
        connected();
        return;
    case PGRES_POLLING_FAILED:
    case PGRES_POLLING_ACTIVE:
        break;
    }
    failConnect(DatabaseError::ofConnection(QString::fromUtf8(PQerrorMessage(m_conn)), PQconnectionNeedsPassword(m_conn) != 0));
}

void PgConnection::connected()
{
    m_connectDeadline.stop();
    PQsetnonblocking(m_conn, 1);
    watch();
    // Reading stays on: an answer, a notice, or the server going away.
    m_read->setEnabled(true);
    m_write->setEnabled(false);
    finish(std::exchange(m_connecting, {}));
}

void PgConnection::failConnect(const DatabaseError& error)
{
    m_connectDeadline.stop();
    m_read.reset();
    m_write.reset();
    if (!m_connecting) return;
    m_connecting->error = error;
    finish(std::exchange(m_connecting, {}));
}

// --- statements

QCoro::Task<PgResult> PgConnection::query(QString sql, Parameters parameters, QString role)
{
    auto operation = std::make_shared<Operation>();
    operation->sql = sql.toUtf8();
    operation->parameters = std::move(parameters);
    if (!role.isEmpty()) {
        operation->role = role.toUtf8();
        operation->step = Operation::Step::Begin;
    }
    m_queue.push_back(operation);
    sendNext();
    Awaiter awaiter { operation };
    co_await awaiter;
    if (operation->error) throw DatabaseError(*operation->error);
    PgResult result = std::move(operation->result);
    co_return result;
}

QCoro::Task<void> PgConnection::execute(QString script)
{
    auto operation = std::make_shared<Operation>();
    operation->sql = script.toUtf8();
    m_queue.push_back(operation);
    sendNext();
    Awaiter awaiter { operation };
    co_await awaiter;
    if (operation->error) throw DatabaseError(*operation->error);
}

void PgConnection::sendNext()
{
    if (m_current || m_queue.empty()) return;
    m_current = m_queue.front();
    m_queue.pop_front();
    if (m_answerDeadline.interval() > 0) m_answerDeadline.start();
    if (m_lost || !m_conn) {
        m_current->error = DatabaseError(DatabaseError::Kind::Lost, QStringLiteral("The database connection was lost."));
        finish(std::exchange(m_current, {}));
        sendNext();
        return;
    }
    sendStep();
}

void PgConnection::sendStep()
{
    Operation& o = *m_current;
    int sent = 0;
    if (o.step == Operation::Step::Begin) {
        char* role = PQescapeIdentifier(m_conn, o.role.constData(), size_t(o.role.size()));
        sent = role ? PQsendQuery(m_conn, QByteArray("BEGIN; SET LOCAL ROLE " + QByteArray(role)).constData()) : 0;
        PQfreemem(role);
    } else if (o.step == Operation::Step::End) {
        sent = PQsendQuery(m_conn, o.error ? "ROLLBACK" : "COMMIT");
    } else if (o.parameters) {
        QList<QByteArray> texts;
        QList<const char*> values;
        texts.reserve(o.parameters->size());
        for (const auto& p : *o.parameters) {
            texts << (p ? p->toUtf8() : QByteArray());
            values << (p ? texts.back().constData() : nullptr);
        }
        sent = PQsendQueryParams(m_conn, o.sql.constData(), int(values.size()), nullptr, values.constData(), nullptr, nullptr, 0);
    } else {
        sent = PQsendQuery(m_conn, o.sql.constData());
    }
    if (!sent) {
        // The connection is gone (or was never whole): nothing was sent.
        endConnection(DatabaseError(DatabaseError::Kind::Lost,
                                    QStringLiteral("The database connection was lost: %1").arg(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed())));
        return;
    }
    flush();
}

void PgConnection::flush()
{
    if (!m_conn || m_lost) return;
    const int pending = PQflush(m_conn);
    if (pending < 0) {
        endConnection(DatabaseError(DatabaseError::Kind::Lost,
                                    QStringLiteral("The database connection was lost: %1").arg(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed())));
        return;
    }
    if (m_write) m_write->setEnabled(pending == 1);
}

void PgConnection::collect()
{
    while (m_current && !PQisBusy(m_conn)) {
        PGresult* r = PQgetResult(m_conn);
        if (!r) {
            // A statement run as a role ends its transaction (rolled back when it failed).
            Operation& o = *m_current;
            if (!o.role.isEmpty() && o.step != Operation::Step::End) {
                o.step = o.error ? Operation::Step::End : Operation::Step(int(o.step) + 1);
                sendStep();
                continue;
            }
            m_answerDeadline.stop();
            finish(std::exchange(m_current, {}));
            sendNext();
            continue;
        }
        const bool kept = m_current->step == Operation::Step::Statement;
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            if (!m_current->error && kept) {
                PgResult& out = m_current->result;
                out = {};
                const int columns = PQnfields(r);
                for (int c = 0; c < columns; ++c) out.columns << QByteArray(PQfname(r, c));
                const int rows = PQntuples(r);
                out.rows.reserve(rows);
                for (int row = 0; row < rows; ++row) {
                    QList<std::optional<QByteArray>> values;
                    values.reserve(columns);
                    for (int c = 0; c < columns; ++c)
                        values << (PQgetisnull(r, row, c) ? std::nullopt
                                                          : std::optional<QByteArray>(QByteArray(PQgetvalue(r, row, c), PQgetlength(r, row, c))));
                    out.rows << values;
                }
                out.affected = QByteArray(PQcmdTuples(r)).toLongLong();
            }
        } else if (!m_current->error) {
            const auto field = [r](int code) { return QString::fromUtf8(PQresultErrorField(r, code)); };
            if (PQstatus(m_conn) == CONNECTION_BAD) {
                m_current->error = DatabaseError(DatabaseError::Kind::Lost,
                                                 QStringLiteral("The database connection was lost: %1").arg(QString::fromUtf8(PQresultErrorMessage(r)).trimmed()));
            } else {
                const QString primary = field(PG_DIAG_MESSAGE_PRIMARY);
                m_current->error = DatabaseError(DatabaseError::Kind::Statement,
                                                 primary.isEmpty() ? QString::fromUtf8(PQresultErrorMessage(r)).trimmed() : primary,
                                                 field(PG_DIAG_SQLSTATE), field(PG_DIAG_MESSAGE_DETAIL), field(PG_DIAG_MESSAGE_HINT));
            }
        }
        PQclear(r);
        if (PQstatus(m_conn) == CONNECTION_BAD) {
            endConnection(DatabaseError(DatabaseError::Kind::Lost, QStringLiteral("The database connection was lost.")));
            return;
        }
    }
}

void PgConnection::endConnection(const DatabaseError& error)
{
    if (m_lost) return;
    m_lost = true;
    m_answerDeadline.stop();
    m_read.reset();
    m_write.reset();
    if (m_current) {
        if (!m_current->error || m_current->error->kind() == DatabaseError::Kind::Statement) m_current->error = error;
        finish(std::exchange(m_current, {}));
    }
    for (auto& operation : std::exchange(m_queue, {})) {
        operation->error = error;
        finish(operation);
    }
    Q_EMIT lost();
}

// --- the rest

void PgConnection::setAnswerTimeout(std::chrono::milliseconds timeout)
{
    m_answerDeadline.setInterval(timeout);
    if (timeout.count() == 0) m_answerDeadline.stop();
}

QString PgConnection::user() const
{
    return m_conn ? QString::fromUtf8(PQuser(m_conn)) : QString();
}

QString PgConnection::host() const
{
    return m_conn ? QString::fromUtf8(PQhost(m_conn)) : QString();
}

QString PgConnection::port() const
{
    return m_conn ? QString::fromUtf8(PQport(m_conn)) : QString();
}

QString PgConnection::database() const
{
    return m_conn ? QString::fromUtf8(PQdb(m_conn)) : QString();
}

QByteArray PgConnection::passwordVerifier(const QString& password, const QString& login) const
{
    char* verifier = PQencryptPasswordConn(m_conn, password.toUtf8().constData(), login.toUtf8().constData(), "scram-sha-256");
    if (!verifier) throw DatabaseError(DatabaseError::Kind::Statement, QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    QByteArray out(verifier);
    PQfreemem(verifier);
    return out;
}

void PgConnection::forwardNotice(void* self, const char* message)
{
    auto* connection = static_cast<PgConnection*>(self);
    if (connection->m_notice) connection->m_notice(QString::fromUtf8(message).trimmed());
}

} // namespace corvel
