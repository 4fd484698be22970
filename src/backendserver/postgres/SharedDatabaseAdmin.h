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

// The address an account is kept under: the e-mail in lower case; nullopt when it is no address
// of at most 63 bytes. Accounts made before logins were named "p_…" have it as their login too.
std::optional<QString> loginOf(const QString& email);

// The route's auth part, the numbered migrations, what one person may store where people share
// the database, then how people write under the route; each as (file name, SQL), built in.
QList<QPair<QString, QString>> migrations();

// Applies migrations(), each file in one transaction; the server's warnings go to `warn`.
// Applying them again changes nothing. Throws DatabaseError naming the file that failed.
QCoro::Task<void> migrate(PgConnection& connection, std::function<void(const QString&)> warn = {});

// Makes a login for the person with this e-mail, named "p_" and random letters, with `password`
// (sent as a SCRAM verifier only). Answers the login's name. Throws DatabaseError: 42710 when the
// address has an account, 22023 for no usable address.
QCoro::Task<QString> addAccount(PgConnection& connection, QString email, QString password);

// Gives the login of the person with this e-mail `password`. Answers the login's name. Throws
// DatabaseError, P0002 when there is no such account.
QCoro::Task<QString> resetPassword(PgConnection& connection, QString email, QString password);

// The sentence for an owner who met `error` in one of the above.
QString explain(const DatabaseError& error);

} // namespace corvel::shareddb
