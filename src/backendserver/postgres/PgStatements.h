#pragma once

#include "backendserver/postgres/PgConnection.h"
#include "backendserver/rest/PostgrestError.h"
#include "backendserver/rest/RestStatement.h"

#include <QCoroTask>

#include <optional>

// The statements of RestStatement (PostgreSQL's dialect) on a connection to the shared database:
// parameters handed over as PostgreSQL reads them, rows read back into the kept forms of
// ColumnValues, so that one answer writer serves both engines.
namespace corvel::pgsql {

// A kept value as PostgreSQL's text input for `type`; none for NULL.
std::optional<QString> parameterText(const db::Type& type, const db::SqlValue& value);

// A DELETE of RestStatement as a person runs it on the shared database: through auth.delete_own,
// with the statement's filter read as the person (backend/postgres/auth/logins-writes.sql). A
// right to delete from a table would be a right to lock all of it. Other statements as they are.
QString personalDelete(const QString& sql);

// Runs `statement` (as `role`, when one is named) and answers its rows, each value read as its
// column's type. Throws DatabaseError.
QCoro::Task<QList<QList<db::SqlValue>>> run(PgConnection& connection, SqlStatement statement, QString role = {});

// The REST layer's error for a statement PostgreSQL refused.
PostgrestError restError(const DatabaseError& error);

} // namespace corvel::pgsql
