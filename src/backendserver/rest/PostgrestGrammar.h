#pragma once

#include "backendserver/rest/LocalRequest.h"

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
// or/and groups, each maybe negated), orders with their nulls and the Prefer header.
// RestStatement turns them into SQL.
namespace corvel::postgrest {

// An id as the database writes it: lower case, no braces.
QString idText(const QUuid& id);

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

} // namespace corvel::postgrest
