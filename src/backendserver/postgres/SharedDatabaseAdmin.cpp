#include "backendserver/postgres/SharedDatabaseAdmin.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace corvel::shareddb {

namespace {

QString resourceText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

std::optional<QString> loginOf(const QString& email)
{
    const QString login = email.trimmed().toLower();
    static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s]+$"));
    if (!address.match(login).hasMatch() || login.toUtf8().size() > 63) return std::nullopt;
    return login;
}

QList<QPair<QString, QString>> migrations()
{
    QList<QPair<QString, QString>> out;
    out.append({ QStringLiteral("auth/logins.sql"), resourceText(QStringLiteral(":/backendserver/auth/logins.sql")) });
    const QDir folder(QStringLiteral(":/backendserver/migrations"));
    for (const QString& name : folder.entryList({ QStringLiteral("[0-9][0-9][0-9][0-9]_*.sql") }, QDir::Files, QDir::Name))
        out.append({ name, resourceText(folder.filePath(name)) });
    out.append({ QStringLiteral("shared/limits.sql"), resourceText(QStringLiteral(":/backendserver/shared/limits.sql")) });
    out.append({ QStringLiteral("auth/logins-writes.sql"), resourceText(QStringLiteral(":/backendserver/auth/logins-writes.sql")) });
    return out;
}

QCoro::Task<void> migrate(PgConnection& connection, std::function<void(const QString&)> warn)
{
    // "Already exists, skipping" about each thing a second run leaves alone is no news.
    const QString quiet = QStringLiteral("set client_min_messages = warning");
    co_await connection.execute(quiet);
    // A migration may take its time over a year of rows.
    connection.setAnswerTimeout(std::chrono::milliseconds(0));
    connection.setNoticeHandler(warn);
    const auto files = migrations();
    for (const auto& file : files) {
        try {
            co_await connection.execute(file.second);
        } catch (const DatabaseError& e) {
            if (!e.isConnectionFailure())
                throw DatabaseError(e.kind(), QStringLiteral("%1: %2").arg(file.first, e.message()), e.sqlstate(), e.detail(), e.hint());
            throw;
        }
    }
    connection.setNoticeHandler({});
}

QCoro::Task<QString> loginNamed(PgConnection& connection, QString email)
{
    const QString sql = QStringLiteral("select login from auth.logins where email = $1");
    const PgConnection::Parameters parameters { email };
    const QString ownerRole;
    const PgResult result = co_await connection.query(sql, parameters, ownerRole);
    co_return QString::fromUtf8(result.rows.value(0).value(0).value_or(QByteArray()));
}

QCoro::Task<QString> addAccount(PgConnection& connection, QString email, QString password)
{
    const auto address = loginOf(email);
    if (!address)
        throw DatabaseError(DatabaseError::Kind::Statement,
                            QStringLiteral("\"%1\" is no e-mail address of at most 63 bytes").arg(email), QStringLiteral("22023"));
    // A SCRAM verifier does not depend on the role's name.
    const QString verifier = QString::fromUtf8(connection.passwordVerifier(password, *address));
    const QString sql = QStringLiteral("select auth.add_login($1, $2)");
    const PgConnection::Parameters parameters { *address, verifier };
    const QString ownerRole;
    co_await connection.query(sql, parameters, ownerRole);
    co_return co_await loginNamed(connection, *address);
}

QCoro::Task<QString> resetPassword(PgConnection& connection, QString email, QString password)
{
    const QString address = loginOf(email).value_or(email);
    const QString verifier = QString::fromUtf8(connection.passwordVerifier(password, address));
    const QString sql = QStringLiteral("select auth.set_password($1, $2)");
    const PgConnection::Parameters parameters { address, verifier };
    const QString ownerRole;
    co_await connection.query(sql, parameters, ownerRole);
    co_return co_await loginNamed(connection, address);
}

QString explain(const DatabaseError& error)
{
    const QString state = error.sqlstate();
    if (state == u"42501")
        return QStringLiteral("%1: run this on the database server as its superuser, over the server's own socket "
                              "(sudo -u postgres corvelfocus-backend --database \"dbname=…\" …).")
            .arg(error.message());
    if (state == u"3F000" || state == u"42883")
        return QStringLiteral("%1: the database has no CorvelFocus accounts yet; run --migrate first.").arg(error.message());
    if (state == u"42710") return QStringLiteral("%1: pick another e-mail address, or give this one a new password.").arg(error.message());
    QString out = error.message();
    if (!error.detail().isEmpty()) out += QStringLiteral(" (%1)").arg(error.detail());
    if (!error.hint().isEmpty()) out += QStringLiteral(" %1").arg(error.hint());
    return out;
}

} // namespace corvel::shareddb
