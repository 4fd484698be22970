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
    for (const auto& [key, value] : PgConnection::parse(m_conninfo).value_or(QList<QPair<QByteArray, QByteArray>>()))
        if (key == "user" && !value.isEmpty()) m_namedLogin = QString::fromUtf8(value);
}

SharedDatabase::~SharedDatabase()
{
    qDeleteAll(m_connections);
}

QString SharedDatabase::loginFor(const QString& email) const
{
    if (!m_namedLogin.isEmpty()) return m_namedLogin;
    return shareddb::loginOf(email).value_or(email);
}

QCoro::Task<SharedDatabase::Connected> SharedDatabase::connectAs(QString email, QList<QPair<QByteArray, QByteArray>> secret)
{
    const QString login = loginFor(email);
    secret.prepend({ QByteArrayLiteral("user"), login.toUtf8() });
    Connected out;
    out.connection = co_await PgConnection::open(m_conninfo, secret, connectTimeout);
    // The login is whatever the string names: it is this person's only when the database maps it
    // to the address they typed. A role that signs in but is no person's (the owner's, say) has
    // no rows here either.
    const PgConnection::Parameters none;
    const QString ownLogin;
    QString mapped;
    try {
        const PgResult answer = co_await out.connection->query(QStringLiteral("select auth.uid(), auth.email()"), none, ownLogin);
        out.user = QUuid::fromString(QString::fromUtf8(answer.rows.value(0).value(0).value_or(QByteArray())));
        mapped = QString::fromUtf8(answer.rows.value(0).value(1).value_or(QByteArray()));
    } catch (const DatabaseError& e) {
        if (e.isConnectionFailure()) throw;
        // A database not yet migrated to this version maps no addresses; there a login is named
        // by its person's address.
        if (e.sqlstate() == u"42883" && m_namedLogin.isEmpty()) mapped = login;
    }
    if (out.user.isNull() && !mapped.isEmpty()) {
        try {
            const PgResult answer = co_await out.connection->query(QStringLiteral("select auth.uid()"), none, ownLogin);
            out.user = QUuid::fromString(QString::fromUtf8(answer.rows.value(0).value(0).value_or(QByteArray())));
        } catch (const DatabaseError& e) {
            if (e.isConnectionFailure()) throw;
        }
    }
    if (out.user.isNull() || mapped != shareddb::loginOf(email)) throw noSuchAccount();
    co_return out;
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
    const auto address = shareddb::loginOf(email);
    if (!address) throw noSuchAccount();
    const QString login = loginFor(*address);
    const QList<QPair<QByteArray, QByteArray>> secret { { QByteArrayLiteral("password"), password.toUtf8() } };
    Connected connected = co_await connectAs(*address, secret);
    std::unique_ptr<PgConnection> connection = std::move(connected.connection);
    const QUuid user = connected.user;
    // Without a host in the string, libpq looks the password up under "localhost".
    const auto keys = PgConnection::parse(m_conninfo).value_or(QList<QPair<QByteArray, QByteArray>>());
    const bool hostNamed = qEnvironmentVariableIsSet("PGHOST") || qEnvironmentVariableIsSet("PGHOSTADDR")
        || std::any_of(keys.begin(), keys.end(), [](const auto& k) { return k.first == "host" || k.first == "hostaddr"; });
    if (!m_passFile.put({ hostNamed ? connection->host() : QStringLiteral("localhost"), connection->port(), connection->database(),
                          login, password }))
        qWarning("shared database: cannot keep the password for %s in %s; it is asked for again after a restart",
                 qPrintable(login), qPrintable(m_passFile.path()));
    keep(login, std::move(connection));
    co_return user;
}

QCoro::Task<PgConnection*> SharedDatabase::connectionOf(QString email)
{
    const QString login = loginFor(email);
    if (PgConnection* open = m_connections.value(login); open && !open->isLost()) co_return open;
    if (!m_passFile.find(login))
        throw DatabaseError(DatabaseError::Kind::NoPassword, QStringLiteral("%1 is not signed in on this computer.").arg(email));
    const QList<QPair<QByteArray, QByteArray>> secret { { QByteArrayLiteral("passfile"), m_passFile.path().toUtf8() } };
    Connected connected = co_await connectAs(email, secret);
    std::unique_ptr<PgConnection> connection = std::move(connected.connection);
    // Another request may have connected meanwhile: one connection a login.
    if (PgConnection* open = m_connections.value(login); open && !open->isLost()) co_return open;
    PgConnection* kept = connection.get();
    keep(login, std::move(connection));
    co_return kept;
}

QCoro::Task<void> SharedDatabase::confirm(QString email)
{
    const QString login = loginFor(email);
    if (!m_passFile.find(login))
        throw DatabaseError(DatabaseError::Kind::NoPassword, QStringLiteral("%1 is not signed in on this computer.").arg(email));
    const QList<QPair<QByteArray, QByteArray>> secret { { QByteArrayLiteral("passfile"), m_passFile.path().toUtf8() } };
    Connected connected = co_await connectAs(email, secret);
    std::unique_ptr<PgConnection> connection = std::move(connected.connection);
    keep(login, std::move(connection));
}

PgConnection* SharedDatabase::anyConnection() const
{
    for (PgConnection* c : m_connections)
        if (!c->isLost()) return c;
    return nullptr;
}

void SharedDatabase::forget(const QString& email)
{
    const QString login = loginFor(email);
    if (PgConnection* c = m_connections.take(login)) c->deleteLater();
    m_passFile.remove(login);
}

} // namespace corvel
