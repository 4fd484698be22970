#pragma once

#include "localbackend/LocalRequest.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The REST layer's query grammar as the local backend reads it, the server side of what
// backend/PostgrestQuery writes: filters (eq, neq, gt, gte, lt, lte, like, ilike, is, in, and
// or/and groups, each maybe negated) with SQL's null semantics, orders with their nulls, the
// column list of a select and the Prefer header; and values compared as the database compares
// its columns (numbers, flags, ids whatever their case, instants whatever their zone, text).
namespace corvel::postgrest {

// --- values as the database compares them

bool looksLikeUuid(const QString& s);
// An id as the database writes it: lower case, no braces.
QString idText(const QUuid& id);
// A value as the text a filter would spell it.
QString textOf(const QJsonValue& v);
// <0, 0, >0 like a comparison of the two values as the column type would compare them.
int compareText(const QJsonValue& value, const QString& text);
int compareValues(const QJsonValue& a, const QJsonValue& b);
// Null or absent.
bool isNull(const QJsonValue& v);

// --- filters

struct Condition {
    bool negated = false;
    QString group; // "or" / "and" for groups, empty for a column condition
    QList<Condition> children;
    QString column;
    QString op;
    QStringList values;
};

struct ParseError {
    QString message;
};

// The condition of one query parameter ("user_id" = "eq.…", "or" = "(…)"); throws ParseError.
Condition parseFilter(const QString& key, const QString& value);
// SQL's three-valued logic: nullopt is "unknown", and only true lets a row through.
std::optional<bool> evaluate(const Condition& c, const QJsonObject& row);
// The columns a condition names, its groups' included.
void collectColumns(const Condition& c, QStringList& out);

// --- shaping

struct OrderTerm {
    QString column;
    bool ascending = true;
    bool nullsFirst = false;
};

// "started_at.asc.nullslast,name.desc"; throws ParseError.
QList<OrderTerm> parseOrder(const QString& text);
// The Prefer header's settings ("return" → "minimal", "resolution" → …).
QHash<QString, QString> preferences(const LocalRequest& request);
// The row with only `columns` ("*", names, "alias:name").
QJsonObject project(const QJsonObject& row, const QStringList& columns);
// Whether two rows hold the same key (a null never matches, as in a unique index).
bool sameKey(const QJsonObject& a, const QJsonObject& b, const QStringList& key);
// Whether two column lists name the same columns, in any order.
bool sameColumns(QStringList a, QStringList b);

} // namespace corvel::postgrest
