#pragma once

#include "backendserver/rest/ColumnValues.h"
#include "backendserver/schema/SchemaModel.h"

#include <QString>
#include <QStringList>

// The model's tables as SQLite tables: STRICT tables in the kept forms of ColumnValues, with the
// migrations' NOT NULL, defaults (through the functions the store gives SQLite: now(),
// gen_random_uuid(), auth_uid()), keys, foreign keys, CHECKs and indexes. A foreign key that sets
// only some of its columns to null on delete, which SQLite cannot say, is a trigger on the table
// it points at.
namespace corvel::db {

// "TEXT", "INTEGER" or "ANY" (numbers, which keep NaN as a text).
QString sqliteType(const Type& type);
// A CHECK's expression in SQLite over the kept forms.
QString sqliteCheck(const Expr& expression, const Table& table);

// CREATE TABLE for `table` under `name` (the table's own unless given).
QString createTableStatement(const Table& table, const QString& name = {});
QStringList createIndexStatements(const Table& table);
// The triggers every table of `schema` needs, each as (name, CREATE TRIGGER statement).
QList<QPair<QString, QString>> triggerStatements(const Schema& schema);

} // namespace corvel::db
