#include "localbackend/RestStatement.h"

#include "localbackend/PostgrestError.h"
#include "localbackend/SqliteSchema.h"

#include <QSet>

namespace corvel {

using db::quoted;

QString SqlCaller::roleName() const
{
    switch (role) {
    case Role::Anonymous: return QStringLiteral("anon");
    case Role::Authenticated: return QStringLiteral("authenticated");
    case Role::Owner: return QStringLiteral("owner");
    }
    return {};
}

QList<SelectItem> parseSelect(const QString& text)
{
    QList<SelectItem> out;
    for (const QString& raw : text.split(u',', Qt::SkipEmptyParts)) {
        const QString part = raw.trimmed();
        if (part.isEmpty()) continue;
        if (part == u"*") {
            out << SelectItem { {}, {} };
            continue;
        }
        const qsizetype colon = part.indexOf(u':');
        const bool alias = colon > 0 && part.mid(colon, 2) != QLatin1String("::");
        SelectItem item { alias ? part.left(colon) : part, alias ? part.mid(colon + 1) : part };
        static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
        for (const QString& name : { item.alias, item.column })
            for (const QChar c : name)
                if (!allowed.contains(c))
                    throw PostgrestError(QStringLiteral("PGRST100"), QStringLiteral("\"failed to parse select parameter (%1)\"").arg(text),
                                         QStringLiteral("unexpected \"%1\" in \"%2\"").arg(c).arg(part));
        out << item;
    }
    if (out.isEmpty()) out << SelectItem { {}, {} };
    return out;
}

RestStatement::RestStatement(const db::Table& table, SqlCaller caller)
    : m_table(table)
    , m_caller(std::move(caller))
{
}

void RestStatement::require(db::Privilege privilege) const
{
    if (m_caller.role == SqlCaller::Role::Owner || m_table.may(m_caller.roleName(), privilege)) return;
    throw PostgrestError(QStringLiteral("42501"), QStringLiteral("permission denied for table %1").arg(m_table.name));
}

std::optional<QString> RestStatement::ownerColumn(db::Privilege privilege) const
{
    if (m_caller.role == SqlCaller::Role::Owner) return QString();
    return m_table.ownerColumnFor(m_caller.roleName(), privilege);
}

QString RestStatement::ownerId() const
{
    return m_caller.user ? m_caller.user->toString(QUuid::WithoutBraces) : QString();
}

const db::Column& RestStatement::column(const QString& name) const
{
    if (const db::Column* c = m_table.column(name)) return *c;
    throw PostgrestError(QStringLiteral("42703"), QStringLiteral("column %1.%2 does not exist").arg(m_table.name, name));
}

const db::Column& RestStatement::writtenColumn(const QString& name) const
{
    if (const db::Column* c = m_table.column(name)) return *c;
    throw PostgrestError(QStringLiteral("42703"), QStringLiteral("column \"%1\" of relation \"%2\" does not exist").arg(name, m_table.name));
}

QString RestStatement::condition(const postgrest::Condition& c, QList<db::SqlValue>& parameters) const
{
    QString sql;
    if (!c.group.isEmpty()) {
        QStringList parts;
        for (const auto& child : c.children) parts << condition(child, parameters);
        sql = u'(' + parts.join(c.group == u"or" ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + u')';
    } else {
        const db::Column& col = column(c.column);
        const QString name = quoted(col.name);
        const QString& first = c.values.value(0);
        if (c.op == u"is") {
            if (first == u"null" || first == u"unknown") {
                sql = name + QStringLiteral(" IS NULL");
            } else {
                if (col.type.base != db::BaseType::Boolean || col.type.array)
                    throw PostgrestError(QStringLiteral("42804"),
                                         QStringLiteral("argument of IS %1 must be type boolean, not type %2").arg(first.toUpper(), col.type.name()));
                sql = name + (first == u"true" ? QStringLiteral(" IS TRUE") : QStringLiteral(" IS FALSE"));
            }
        } else if (c.op == u"in") {
            QStringList marks;
            for (const QString& v : c.values) {
                parameters << db::fromText(col.type, v);
                marks << QStringLiteral("?");
            }
            sql = marks.isEmpty() ? QStringLiteral("0") : name + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + u')';
        } else if (c.op == u"like" || c.op == u"ilike") {
            if (col.type.base != db::BaseType::Text || col.type.array)
                throw PostgrestError(QStringLiteral("42883"), QStringLiteral("operator does not exist: %1 %2 unknown")
                                                                  .arg(col.type.name(), c.op == u"like" ? QStringLiteral("~~") : QStringLiteral("~~*")),
                                     {}, QStringLiteral("No operator matches the given name and argument types. You might need to add explicit type casts."));
            QString pattern = first;
            pattern.replace(u'*', u'%');
            if (pattern.contains(QChar(0))) db::fromText(col.type, pattern);
            parameters << pattern;
            sql = QStringLiteral("%1(%2, ?)").arg(c.op == u"like" ? QStringLiteral("like_pg") : QStringLiteral("ilike_pg"), name);
        } else {
            static const QHash<QString, QString> operators { { QStringLiteral("eq"), QStringLiteral("=") },
                                                             { QStringLiteral("neq"), QStringLiteral("<>") },
                                                             { QStringLiteral("gt"), QStringLiteral(">") },
                                                             { QStringLiteral("gte"), QStringLiteral(">=") },
                                                             { QStringLiteral("lt"), QStringLiteral("<") },
                                                             { QStringLiteral("lte"), QStringLiteral("<=") } };
            parameters << db::fromText(col.type, first);
            sql = QStringLiteral("%1 %2 ?").arg(name, operators.value(c.op));
        }
    }
    return c.negated ? QStringLiteral("NOT (%1)").arg(sql) : sql;
}

QString RestStatement::whereClause(db::Privilege privilege, const QList<postgrest::Condition>& where,
                                   QList<db::SqlValue>& parameters) const
{
    QStringList parts;
    const std::optional<QString> owner = ownerColumn(privilege);
    if (!owner) {
        // Row-level security with no policy for this role lets it see no row.
        parts << QStringLiteral("0");
    } else if (!owner->isEmpty()) {
        parts << quoted(*owner) + QStringLiteral(" = ?");
        parameters << (m_caller.user ? db::SqlValue(ownerId()) : db::SqlValue());
    }
    for (const auto& c : where) parts << condition(c, parameters);
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QString RestStatement::returningClause(const QList<SelectItem>& items, QList<QPair<QString, db::Type>>& columns) const
{
    QStringList parts;
    for (const SelectItem& item : items) {
        if (item.column.isEmpty()) {
            for (const db::Column& c : m_table.columns) {
                parts << quoted(c.name);
                columns.append({ c.name, c.type });
            }
            continue;
        }
        const db::Column& c = column(item.column);
        parts << quoted(c.name);
        columns.append({ item.alias, c.type });
    }
    return parts.join(QStringLiteral(", "));
}

SqlStatement RestStatement::select(const QList<SelectItem>& items, const QList<postgrest::Condition>& where,
                                   const QList<postgrest::OrderTerm>& order, std::optional<int> limit, int offset) const
{
    require(db::Privilege::Select);
    SqlStatement s;
    const QString columns = returningClause(items, s.columns);
    const QString filter = whereClause(db::Privilege::Select, where, s.parameters);
    QStringList orderBy;
    for (const auto& term : order)
        orderBy << QStringLiteral("%1 %2 NULLS %3")
                       .arg(quoted(column(term.column).name), term.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"),
                            term.nullsFirst ? QStringLiteral("FIRST") : QStringLiteral("LAST"));
    // Rows the order leaves equal come in the order they were written.
    orderBy << QStringLiteral("rowid");
    s.sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4").arg(columns, quoted(m_table.name), filter, orderBy.join(QStringLiteral(", ")));
    if (limit || offset > 0) {
        s.sql += QStringLiteral(" LIMIT ? OFFSET ?");
        s.parameters << qint64(limit ? qMax(0, *limit) : -1) << qint64(qMax(0, offset));
    }
    return s;
}

SqlStatement RestStatement::count(const QList<postgrest::Condition>& where) const
{
    require(db::Privilege::Select);
    SqlStatement s;
    s.sql = QStringLiteral("SELECT count(*) FROM %1%2").arg(quoted(m_table.name), whereClause(db::Privilege::Select, where, s.parameters));
    s.columns.append({ QStringLiteral("count"), db::Type { db::BaseType::Bigint } });
    return s;
}

SqlStatement RestStatement::insert(const Insert& insert, const QList<SelectItem>& returning) const
{
    for (const QString& name : insert.columns) writtenColumn(name);
    require(db::Privilege::Insert);
    if (insert.conflict == Conflict::Merge) require(db::Privilege::Update);
    // The owner writes history as it was (as a restore does, with the triggers off): a stamp it
    // gives is kept. A request's is the time of the write.
    QStringList stamped = m_table.stampedOnWrite();
    if (m_caller.role == SqlCaller::Role::Owner) stamped.removeIf([&](const QString& c) { return insert.columns.contains(c); });
    QStringList columns;
    for (const QString& name : insert.columns)
        if (!stamped.contains(name) && !columns.contains(name)) columns << name;

    const std::optional<QString> owner = ownerColumn(db::Privilege::Insert);
    SqlStatement s;
    QStringList rows;
    QStringList conflictKey = insert.conflictColumns.isEmpty() ? m_table.primaryKey : insert.conflictColumns;
    QSet<QString> seenKeys;
    for (const QJsonObject& row : insert.rows) {
        QHash<QString, db::SqlValue> written;
        QStringList marks;
        for (const QString& name : columns) {
            const db::Column& c = writtenColumn(name);
            const db::SqlValue value = db::fromJson(c.type, row.value(name));
            written.insert(name, value);
            s.parameters << value;
            marks << QStringLiteral("?");
        }
        marks.append(QList<QString>(stamped.size(), QStringLiteral("now()")));
        // The owner policy's check: a row for anyone but the caller is refused.
        if (!owner || (!owner->isEmpty() && written.contains(*owner) && written.value(*owner) != db::SqlValue(ownerId())))
            throw PostgrestError(QStringLiteral("42501"),
                                 QStringLiteral("new row violates row-level security policy for table \"%1\"").arg(m_table.name));
        if (owner && !owner->isEmpty() && !written.contains(*owner) && m_caller.user) written.insert(*owner, ownerId());
        if (insert.conflict == Conflict::Merge) {
            QStringList key;
            bool complete = true;
            for (const QString& k : conflictKey) {
                const db::SqlValue v = written.value(k);
                if (db::isNull(v)) complete = false;
                key << db::sqliteLiteral(v);
            }
            if (complete && seenKeys.contains(key.join(u','))) {
                throw PostgrestError(QStringLiteral("21000"), QStringLiteral("ON CONFLICT DO UPDATE command cannot affect row a second time"), {},
                                     QStringLiteral("Ensure that no rows proposed for insertion within the same command have duplicate constrained values."));
            }
            seenKeys.insert(key.join(u','));
        }
        s.written << written;
        rows << u'(' + marks.join(QStringLiteral(", ")) + u')';
    }
    QStringList names;
    for (const QString& name : columns) names << quoted(name);
    for (const QString& name : stamped) names << quoted(name);
    if (names.isEmpty()) {
        // Every column takes its default.
        names << QStringLiteral("rowid");
        rows.fill(QStringLiteral("(NULL)"));
    }
    s.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(quoted(m_table.name), names.join(QStringLiteral(", ")), rows.join(QStringLiteral(", ")));
    if (insert.conflict != Conflict::Fail) {
        QStringList sorted = conflictKey;
        sorted.sort();
        bool known = false;
        QList<QStringList> keys { m_table.primaryKey };
        for (const db::UniqueKey& k : m_table.uniqueKeys) keys << k.columns;
        for (const db::Index& index : m_table.indexes) {
            if (!index.unique) continue;
            QStringList k;
            for (const db::IndexColumn& c : index.columns) k << c.column;
            keys << k;
        }
        for (QStringList k : keys) {
            k.sort();
            known = known || k == sorted;
        }
        for (const QString& k : conflictKey) column(k);
        if (!known)
            throw PostgrestError(QStringLiteral("42P10"),
                                 QStringLiteral("there is no unique or exclusion constraint matching the ON CONFLICT specification"));
        QStringList target;
        for (const QString& k : conflictKey) target << quoted(k);
        s.sql += QStringLiteral(" ON CONFLICT (%1) DO ").arg(target.join(QStringLiteral(", ")));
        if (insert.conflict == Conflict::Ignore || (columns.isEmpty() && stamped.isEmpty())) {
            s.sql += QStringLiteral("NOTHING");
        } else {
            QStringList sets;
            for (const QString& name : columns) sets << QStringLiteral("%1 = excluded.%1").arg(quoted(name));
            for (const QString& name : stamped) sets << QStringLiteral("%1 = now()").arg(quoted(name));
            s.sql += QStringLiteral("UPDATE SET ") + sets.join(QStringLiteral(", "));
            // The row in the way must be one the caller may change; a row the policy keeps from
            // them is not written, and the caller sees it missing from the answer.
            const std::optional<QString> updatable = ownerColumn(db::Privilege::Update);
            if (!updatable) {
                s.sql += QStringLiteral(" WHERE 0");
            } else if (!updatable->isEmpty()) {
                s.sql += QStringLiteral(" WHERE %1.%2 = ?").arg(quoted(m_table.name), quoted(*updatable));
                s.parameters << (m_caller.user ? db::SqlValue(ownerId()) : db::SqlValue());
            }
        }
    }
    const QString answer = returningClause(returning, s.columns);
    s.sql += QStringLiteral(" RETURNING ") + (answer.isEmpty() ? QStringLiteral("1") : answer);
    return s;
}

bool RestStatement::movesRowsAway(const QJsonObject& changes) const
{
    const std::optional<QString> owner = ownerColumn(db::Privilege::Update);
    if (!owner) return true;
    if (owner->isEmpty() || !changes.contains(*owner)) return false;
    return db::fromJson(column(*owner).type, changes.value(*owner)) != db::SqlValue(ownerId());
}

SqlStatement RestStatement::update(const QJsonObject& changes, const QList<postgrest::Condition>& where,
                                   const QList<SelectItem>& returning) const
{
    for (auto it = changes.begin(); it != changes.end(); ++it) writtenColumn(it.key());
    require(db::Privilege::Update);
    if (!where.isEmpty()) require(db::Privilege::Select);
    const QStringList stamped = m_table.stampedOnWrite();
    SqlStatement s;
    QStringList sets;
    QHash<QString, db::SqlValue> written;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (stamped.contains(it.key())) continue;
        const db::Column& c = writtenColumn(it.key());
        const db::SqlValue value = db::fromJson(c.type, it.value());
        written.insert(c.name, value);
        sets << quoted(c.name) + QStringLiteral(" = ?");
        s.parameters << value;
    }
    for (const QString& name : stamped) sets << quoted(name) + QStringLiteral(" = now()");
    s.written << written;
    const QString filter = whereClause(db::Privilege::Update, where, s.parameters);
    const QString answer = returningClause(returning, s.columns);
    if (sets.isEmpty()) {
        // Nothing to change: the rows stay as they are.
        s.sql = QStringLiteral("SELECT %1 FROM %2%3").arg(answer.isEmpty() ? QStringLiteral("1") : answer, quoted(m_table.name), filter);
        return s;
    }
    s.sql = QStringLiteral("UPDATE %1 SET %2%3 RETURNING %4")
                .arg(quoted(m_table.name), sets.join(QStringLiteral(", ")), filter, answer.isEmpty() ? QStringLiteral("1") : answer);
    return s;
}

SqlStatement RestStatement::remove(const QList<postgrest::Condition>& where, const QList<SelectItem>& returning) const
{
    require(db::Privilege::Delete);
    if (!where.isEmpty()) require(db::Privilege::Select);
    SqlStatement s;
    const QString filter = whereClause(db::Privilege::Delete, where, s.parameters);
    const QString answer = returningClause(returning, s.columns);
    s.sql = QStringLiteral("DELETE FROM %1%2 RETURNING %3").arg(quoted(m_table.name), filter, answer.isEmpty() ? QStringLiteral("1") : answer);
    return s;
}

} // namespace corvel
