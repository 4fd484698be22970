#include "backendserver/postgres/SharedDatabase.h"

#include "backendserver/postgres/SharedDatabaseAdmin.h"

namespace corvel {

namespace {

DatabaseError noSuchAccount()
{
    return DatabaseError(DatabaseError::Kind::BadPassword, QStringLiteral("No account of the shared database has this e-mail and password."));
}

} // namespace

SharedDatabase::SharedDatabase(QString conninfo, QString passFile, QObject* parent)
    : QObject(parent)
    , m_conninfo(std::move(conninfo))
    , m_passFile(std::move(passFile))
{
}

SharedDatabase::~SharedDatabase()
{
    qDeleteAll(m_connections);
}

QCoro::Task<std::unique_ptr<PgConnection>> SharedDatabase::connectAs(QString login, QList<QPair<QByteArray, QByteArray>> secret)
{
    secret.prepend({ QByteArrayLiteral("user"), login.toUtf8() });
    co_return co_await PgConnection::open(m_conninfo, secret, connectTimeout);
}

void SharedDatabase::keep(const QString& login, std::unique_ptr<PgConnection> connection)
{
    if (PgConnection* old = m_connections.take(login)) old->deleteLater();
    PgConnection* kept = connection.release();
    kept->setParent(this);
    m_connections.insert(login, kept);
    connect(kept, &PgConnection::lost, this, [this, login, kept] {
        if (m_connections.value(login) == kept) m_connections.remove(login);
        kept->deleteLater();
    });
}

QCoro::Task<QUuid> SharedDatabase::signIn(QString email, QString password)
{
    const auto login = shareddb::loginOf(email);
    if (!login) throw noSuchAccount();
    const QList<QPair<QByteArray, QByteArray>> secret { { QByteArrayLiteral("password"), password.toUtf8() } };
    std::unique_ptr<PgConnection> connection = co_await connectAs(*login, secret);
    const QString who = QStringLiteral("select auth.uid()");
    const PgConnection::Parameters none;
    const QString ownLogin;
    QUuid user;
    try {
        const PgResult answer = co_await connection->query(who, none, ownLogin);
        user = QUuid::fromString(QString::fromUtf8(answer.rows.value(0).value(0).value_or(QByteArray())));
    } catch (const DatabaseError& e) {
        if (e.isConnectionFailure()) throw;
    }
    // A role that signs in but is no person's (the owner's, say) has no rows here.
    if (user.isNull()) throw noSuchAccount();
    // Without a host in the string, libpq looks the password up under "localhost".
    const auto keys = PgConnection::parse(m_conninfo).value_or(QList<QPair<QByteArray, QByteArray>>());
    const bool hostNamed = qEnvironmentVariableIsSet("PGHOST") || qEnvironmentVariableIsSet("PGHOSTADDR")
        || std::any_of(keys.begin(), keys.end(), [](const auto& k) { return k.first == "host" || k.first == "hostaddr"; });
    if (!m_passFile.put({ hostNamed ? connection->host() : QStringLiteral("localhost"), connection->port(), connection->database(),
                          *login, password }))
        qWarning("shared database: cannot keep the password for %s in %s; it is asked for again after a restart",
                 qPrintable(*login), qPrintable(m_passFile.path()));
    keep(*login, std::move(connection));
    co_return user;
}

QCoro::Task<PgConnection*> SharedDatabase::connectionOf(QString login)
{
    if (PgConnection* open = m_connections.value(login); open && !open->isLost()) co_return open;
    if (!m_passFile.find(login))
        throw DatabaseError(DatabaseError::Kind::NoPassword, QStringLiteral("%1 is not signed in on this computer.").arg(login));
    const QList<QPair<QByteArray, QByteArray>> secret { { QByteArrayLiteral("passfile"), m_passFile.path().toUtf8() } };
    std::unique_ptr<PgConnection> connection = co_await connectAs(login, secret);
    // Another request may have connected meanwhile: one connection a login.
    if (PgConnection* open = m_connections.value(login); open && !open->isLost()) co_return open;
    PgConnection* kept = connection.get();
    keep(login, std::move(connection));
    co_return kept;
}

QCoro::Task<void> SharedDatabase::confirm(QString login)
{
    if (!m_passFile.find(login))
        throw DatabaseError(DatabaseError::Kind::NoPassword, QStringLiteral("%1 is not signed in on this computer.").arg(login));
    const QList<QPair<QByteArray, QByteArray>> secret { { QByteArrayLiteral("passfile"), m_passFile.path().toUtf8() } };
    std::unique_ptr<PgConnection> connection = co_await connectAs(login, secret);
    keep(login, std::move(connection));
}

PgConnection* SharedDatabase::anyConnection() const
{
    for (PgConnection* c : m_connections)
        if (!c->isLost()) return c;
    return nullptr;
}

void SharedDatabase::forget(const QString& login)
{
    if (PgConnection* c = m_connections.take(login)) c->deleteLater();
    m_passFile.remove(login);
}

} // namespace corvel
