#pragma once

#include "backendserver/schema/SchemaModel.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

// Values of the model's column types as SQLite keeps them, read and written as PostgreSQL reads
// and writes them. SQLite takes any value in any column, so every value is read here first: what
// PostgreSQL refuses is refused with its SQLSTATE (22P02 and the like, as a PostgrestError), and
// what it takes is kept in one form per type, so that comparing and ordering the kept forms
// compares and orders the values:
//   uuid         text, lower case with hyphens
//   boolean      integer 0 / 1
//   integer      integer (bigint too)
//   numeric      real; NaN as the text "NaN" (above every number, as PostgreSQL orders it)
//   date         text "2026-03-04"; "infinity" / "-infinity"
//   timestamptz  text in UTC, "2026-03-04T09:00:00.000000Z"; "infinity" / "-infinity"
//   jsonb        the JSON text
//   arrays       the JSON text of the list
namespace corvel::db {

using SqlValue = std::variant<std::monostate, qint64, double, QString>;

inline bool isNull(const SqlValue& v)
{
    return std::holds_alternative<std::monostate>(v);
}

// A value of a JSON body for a column of `type`, as PostgreSQL reads a JSON document into a row:
// null is NULL, a JSON column takes the value as it stands, an array column a list (or the text
// of an array literal), and any other type the value's text (a string's own, a number's digits,
// a flag's "true"). Throws PostgrestError.
SqlValue fromJson(const Type& type, const QJsonValue& value);
// A value written as text (a filter's, a literal's) for `type`. Throws PostgrestError.
SqlValue fromText(const Type& type, const QString& text);
// The kept value as the REST layer writes it in JSON.
QJsonValue toJson(const Type& type, const SqlValue& value);
// The same, written straight onto `out` as JSON text (answers of many rows go out this way).
void appendJson(QByteArray& out, const Type& type, const SqlValue& value);
// `text` as a JSON string onto `out`.
void appendJsonString(QByteArray& out, QStringView text);

// An instant as kept: UTC, microseconds.
QString timestampText(const QDateTime& instant);
// The microseconds since 1970 of a kept instant; nullopt for infinity or a text that is none.
std::optional<qint64> epochMicroseconds(QByteArrayView kept);

// Whether a JSON value holds a NUL character in a text anywhere.
bool containsNul(const QJsonValue& value);

// An identifier quoted for SQL; a value as an SQLite literal of its kept form.
QString quoted(const QString& identifier);
QString sqliteLiteral(const SqlValue& value);

} // namespace corvel::db
