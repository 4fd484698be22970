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
// security, not this program, keeps each person to their rows. The login is the one the
// connection string names (user=…, as the administrator gave it out; a login's name says nothing
// of its person) or, without one, the person's address, as logins were named before; either way
// the database must map it to the address signed in with. A person's password is what signs
// them in; it is kept for the connections after a restart only in an owner-only password file
// (PgPassFile), and forgotten at their sign-out.
class SharedDatabase : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds connectTimeout{10'000};

    // `conninfo`: the database, without a password, and the login if the computer is given one;
    // `passFile`: where the passwords go.
    SharedDatabase(QString conninfo, QString passFile, QObject* parent = nullptr);
    ~SharedDatabase() override;

    QString conninfo() const { return m_conninfo; }

    // Connects as the person with this e-mail and password and keeps the connection and the
    // password. Answers their user id. Throws DatabaseError: BadPassword also for an address that
    // is no account's, a login that is no person's or one the database maps to another address.
    QCoro::Task<QUuid> signIn(QString email, QString password);
    // The connection of the person signed in with `email`, made again with the kept password when
    // it was lost or the program restarted. Throws DatabaseError.
    QCoro::Task<PgConnection*> connectionOf(QString email);
    // Connects as `email`'s login anew with the kept password, in place of the open connection:
    // whether the database still takes that password (reset, or the login removed, it does not).
    // Throws DatabaseError.
    QCoro::Task<void> confirm(QString email);
    // Any open connection (for what a signed-out caller may read); none when nobody is.
    PgConnection* anyConnection() const;
    // Closes the connection of `email`'s login and forgets its password.
    void forget(const QString& email);

private:
    struct Connected {
        std::unique_ptr<PgConnection> connection;
        QUuid user;
    };
    // The login this computer connects as for the person with this e-mail: the one its string
    // names, else the address itself (as logins were named before).
    QString loginFor(const QString& email) const;
    // Connects as `email`'s login; refused (BadPassword) unless the database maps that login to
    // `email`.
    QCoro::Task<Connected> connectAs(QString email, QList<QPair<QByteArray, QByteArray>> secret);
    void keep(const QString& login, std::unique_ptr<PgConnection> connection);

    QString m_conninfo;
    QString m_namedLogin;
    PgPassFile m_passFile;
    QHash<QString, PgConnection*> m_connections;
};

} // namespace corvel
