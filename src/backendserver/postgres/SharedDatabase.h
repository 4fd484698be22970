#pragma once

#include "backendserver/postgres/PgConnection.h"
#include "backendserver/postgres/PgPassFile.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <memory>

namespace corvel {

// The shared PostgreSQL database as one computer's backend uses it: a connection per person
// signed in here, as that person's own login (the sign-in by database login), so that row-level
// security, not this program, keeps each person to their rows. A person's password is what
// signs them in; it is kept for the connections after a restart only in an owner-only password
// file (PgPassFile), and forgotten at their sign-out.
class SharedDatabase : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds connectTimeout{10'000};

    // `conninfo`: the database, without a login or password; `passFile`: where the passwords go.
    SharedDatabase(QString conninfo, QString passFile, QObject* parent = nullptr);
    ~SharedDatabase() override;

    QString conninfo() const { return m_conninfo; }

    // Connects as the person with this e-mail and password and keeps the connection and the
    // password. Answers their user id. Throws DatabaseError: BadPassword also for an address that
    // is no account's or a login that is no person's.
    QCoro::Task<QUuid> signIn(QString email, QString password);
    // The connection of `login`, made again with the kept password when it was lost or the
    // program restarted. Throws DatabaseError.
    QCoro::Task<PgConnection*> connectionOf(QString login);
    // Connects as `login` anew with the kept password, in place of the open connection: whether
    // the database still takes that password (reset, or the login removed, it does not). Throws
    // DatabaseError.
    QCoro::Task<void> confirm(QString login);
    // Any open connection (for what a signed-out caller may read); none when nobody is.
    PgConnection* anyConnection() const;
    // Closes `login`'s connection and forgets its password.
    void forget(const QString& login);

private:
    QCoro::Task<std::unique_ptr<PgConnection>> connectAs(QString login, QList<QPair<QByteArray, QByteArray>> secret);
    void keep(const QString& login, std::unique_ptr<PgConnection> connection);

    QString m_conninfo;
    PgPassFile m_passFile;
    QHash<QString, PgConnection*> m_connections;
};

} // namespace corvel
