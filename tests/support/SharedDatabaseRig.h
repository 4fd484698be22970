#pragma once

#include "PgCluster.h"

#include "backendserver/postgres/PgConnection.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <memory>

namespace corvel {
class LocalBackend;
}

namespace corvel::test {

// A shared database as its administrator prepares it: a throwaway cluster that takes passwords over
// TCP, the database "corvel" migrated with the sign-in by database login by the superuser over the
// Unix socket. People are added with the ids a test names; rows are written as the superuser,
// past the policies, from seed documents as the local backend reads them.
class SharedDatabaseRig {
public:
    // With `tls`, the server takes TLS with a certificate for "localhost" (cluster().caCertificate()).
    explicit SharedDatabaseRig(bool tls = false);
    ~SharedDatabaseRig();

    // Empty when it is ready, else what went wrong.
    QString error() const { return m_error; }
    ServerCluster& cluster() { return m_cluster; }
    // The database as a computer's backend names it without a login: each person signs in as the
    // login named by their address.
    QString conninfo() const;
    // The same naming `login`, as a computer of the person with that login names it.
    QString conninfo(const QString& login) const;

    // A person's login as the administrator makes it, with `password`, whose user id is `id`.
    // Answers the login.
    QString addAccount(const QString& email, const QUuid& id, const QString& password);
    // The same, the login named by the address, as logins were made before: several people then
    // sign in through one backend whose string names no login.
    void addPerson(const QString& email, const QUuid& id, const QString& password);
    // Every row of every table gone.
    void empty();
    // Rows, {table: [row, …]}, their date tokens ("${day-1}" and the like) expanded as the local
    // backend's seed loader does; with `pastChecks` past the tables' CHECKs, as rows stored before
    // a CHECK existed.
    void seed(const QJsonObject& tables, bool pastChecks = false);
    // Every row of `table`, all users', as the REST layer writes them.
    QJsonArray rows(const QString& table);
    // Runs `sql` as the owner. Fails the test on an error.
    PgResult asOwner(const QString& sql, const PgConnection::Parameters& parameters = {});

    // A computer's backend over this database, keeping its sign-ins in `stateFile`, listening on
    // a free port of 127.0.0.1.
    std::unique_ptr<LocalBackend> backend(const QString& stateFile);
    // The same over `conninfo` (TLS settings of a test's own, say).
    static std::unique_ptr<LocalBackend> backend(const QString& conninfo, const QString& stateFile);
    // Signs `email` in to `backend` over HTTP, as the app does; answers the access token (empty
    // when the sign-in failed).
    static QString signIn(const LocalBackend& backend, const QString& email, const QString& password);

private:
    ServerCluster m_cluster;
    std::unique_ptr<PgConnection> m_owner;
    QString m_error;
};

} // namespace corvel::test
