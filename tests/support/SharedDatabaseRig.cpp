#include "SharedDatabaseRig.h"

#include "RunSync.h"

#include "backendserver/http/LocalBackend.h"
#include "backendserver/postgres/SharedDatabaseAdmin.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace corvel::test {

SharedDatabaseRig::SharedDatabaseRig(bool tls)
    : m_cluster(tls)
{
    if (!m_cluster.error().isEmpty()) {
        m_error = m_cluster.error();
        return;
    }
    m_cluster.psql("create database corvel");
    try {
        m_owner = runSync(PgConnection::open(m_cluster.socketConninfo("corvel")));
        runSync(shareddb::migrate(*m_owner));
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
    }
}

SharedDatabaseRig::~SharedDatabaseRig() = default;

QString SharedDatabaseRig::conninfo() const
{
    return QStringLiteral("host=127.0.0.1 port=%1 dbname=corvel").arg(m_cluster.port());
}

PgResult SharedDatabaseRig::asOwner(const QString& sql, const PgConnection::Parameters& parameters)
{
    try {
        // The cluster may have been stopped and started under the test.
        if (m_owner->isLost()) m_owner = runSync(PgConnection::open(m_cluster.socketConninfo("corvel")));
        return runSync(m_owner->query(sql, parameters));
    } catch (const DatabaseError& e) {
        ADD_FAILURE() << sql.toStdString() << ": " << e.what() << " " << e.detail().toStdString();
        return {};
    }
}

QString SharedDatabaseRig::conninfo(const QString& login) const
{
    return conninfo() + QStringLiteral(" user=") + login;
}

QString SharedDatabaseRig::addAccount(const QString& email, const QUuid& id, const QString& password)
{
    const QString login = runSync(shareddb::addAccount(*m_owner, email, password));
    asOwner("update auth.logins set user_id = $1 where login = $2", { id.toString(QUuid::WithoutBraces), login });
    return login;
}

void SharedDatabaseRig::addPerson(const QString& email, const QUuid& id, const QString& password)
{
    const QString login = addAccount(email, id, password);
    // Its SCRAM verifier does not hold the role's name, so the password survives.
    asOwner(QStringLiteral("alter role %1 rename to \"%2\"").arg(login, shareddb::loginOf(email).value_or(email)));
    asOwner("update auth.logins set login = email where login = $1", { login });
}

void SharedDatabaseRig::empty()
{
    asOwner("do $$ begin execute (select 'truncate ' || string_agg(format('public.%I', relname), ', ') from pg_class "
            "where relnamespace = 'public'::regnamespace and relkind = 'r'); end $$");
}

void SharedDatabaseRig::seed(const QJsonObject& tables, bool pastChecks)
{
    // The local backend's seed loader reads the rows (dates, defaults, types) into its tables;
    // they go from there to the shared database as the REST layer writes them.
    LocalBackend reader;
    QJsonObject document;
    for (auto it = tables.begin(); it != tables.end(); ++it) document.insert(it.key(), QJsonObject { { "rows", it.value() } });
    const QString problem = reader.loadSeed(QJsonObject { { "tables", document } }, pastChecks);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    QList<QPair<QString, QString>> checks;
    if (pastChecks) {
        const PgResult found = asOwner(
            "select c.conrelid::regclass::text, c.conname, regexp_replace(pg_get_constraintdef(c.oid), ' NOT VALID$', '') "
            "from pg_constraint c where c.contype = 'c' and c.conrelid = any ($1::regclass[])",
            { u'{' + QStringList(tables.keys()).replaceInStrings(QRegularExpression("^"), "public.").join(u',') + u'}' });
        for (const auto& row : found.rows) {
            const QString table = QString::fromUtf8(row.value(0).value_or(""));
            const QString name = QString::fromUtf8(row.value(1).value_or(""));
            checks.append({ QStringLiteral("alter table %1 drop constraint %2").arg(table, name),
                            QStringLiteral("alter table %1 add constraint %2 %3 not valid").arg(table, name, QString::fromUtf8(row.value(2).value_or(""))) });
        }
    }
    for (const auto& check : checks) asOwner(check.first);
    for (const db::Table* table : db::Schema::shipped().tablesInDependencyOrder()) {
        if (!tables.contains(table->name)) continue;
        const QByteArray rows = QJsonDocument(reader.rows(table->name)).toJson(QJsonDocument::Compact);
        asOwner(QStringLiteral("insert into public.%1 select * from jsonb_populate_recordset(null::public.%1, $1::jsonb)").arg(table->name),
                { QString::fromUtf8(rows) });
    }
    for (const auto& check : checks) asOwner(check.second);
}

QJsonArray SharedDatabaseRig::rows(const QString& table)
{
    const PgResult answer = asOwner(QStringLiteral("select coalesce(jsonb_agg(to_jsonb(t)), '[]')::text from public.%1 t").arg(table));
    return QJsonDocument::fromJson(answer.rows.value(0).value(0).value_or("[]")).array();
}

std::unique_ptr<LocalBackend> SharedDatabaseRig::backend(const QString& stateFile)
{
    return backend(conninfo(), stateFile);
}

std::unique_ptr<LocalBackend> SharedDatabaseRig::backend(const QString& conninfo, const QString& stateFile)
{
    auto backend = std::make_unique<LocalBackend>();
    const QString problem = backend->openShared(conninfo, stateFile);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_TRUE(backend->listen());
    return backend;
}

QString SharedDatabaseRig::signIn(const LocalBackend& backend, const QString& email, const QString& password)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(backend.url().toString() + QStringLiteral("/auth/v1/token?grant_type=password")));
    request.setRawHeader("apikey", backend.anonKey().toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray body = QJsonDocument(QJsonObject { { "email", email }, { "password", password } }).toJson(QJsonDocument::Compact);
    QNetworkReply* reply = network.post(request, body);
    EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    const QString token = QJsonDocument::fromJson(reply->readAll()).object().value("access_token").toString();
    reply->deleteLater();
    return token;
}

} // namespace corvel::test
