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

// Runs `statement` (as `role`, when one is named) and answers its rows, each value read as its
// column's type. Throws DatabaseError.
QCoro::Task<QList<QList<db::SqlValue>>> run(PgConnection& connection, SqlStatement statement, QString role = {});

// The REST layer's error for a statement PostgreSQL refused.
PostgrestError restError(const DatabaseError& error);

} // namespace corvel::pgsql
