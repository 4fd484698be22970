#pragma once

#include "backendserver/postgres/PgConnection.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// What the shared database's administrator does from the command line on the server itself:
// apply the migrations with the sign-in by database login, make a person's account and give it a
// new password. Each runs on a connection as the superuser over the server's Unix socket; the
// accounts are made through functions only a superuser may call.
namespace corvel::shareddb {

// The login (a role) of the person with this e-mail: the address in lower case; nullopt when
// it is no address a role can be named after (at most 63 bytes).
std::optional<QString> loginOf(const QString& email);

// The route's auth part, the numbered migrations, what one person may store where people share
// the database, then how people write under the route; each as (file name, SQL), built in.
QList<QPair<QString, QString>> migrations();

// Applies migrations(), each file in one transaction; the server's warnings go to `warn`.
// Applying them again changes nothing. Throws DatabaseError naming the file that failed.
QCoro::Task<void> migrate(PgConnection& connection, std::function<void(const QString&)> warn = {});

// Makes the person's login with `password` (sent as a SCRAM verifier only). Answers their user id.
// Throws DatabaseError: 42710 when a role of that name exists, 22023 for no usable address.
QCoro::Task<QString> addAccount(PgConnection& connection, QString email, QString password);

// Gives the person's login `password`. Throws DatabaseError, P0002 when there is no such account.
QCoro::Task<void> resetPassword(PgConnection& connection, QString email, QString password);

// The sentence for an owner who met `error` in one of the above.
QString explain(const DatabaseError& error);

} // namespace corvel::shareddb
