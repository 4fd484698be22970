#include "backendserver/rest/RestStatement.h"

#include "backendserver/rest/PostgrestError.h"
#include "backendserver/rest/ColumnValues.h"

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

RestStatement::RestStatement(const db::Table& table, SqlCaller caller, SqlDialect dialect)
    : m_table(table)
    , m_caller(std::move(caller))
    , m_dialect(dialect)
{
}

QString RestStatement::bind(SqlStatement& s, const db::Type& type, db::SqlValue value) const
{
    s.parameters << std::move(value);
    s.parameterTypes << type;
    if (m_dialect == SqlDialect::Sqlite) return QStringLiteral("?");
    return QStringLiteral("$%1::%2").arg(s.parameters.size()).arg(type.name());
}

QString RestStatement::tableName() const
{
    // The shared database's sessions are people's own: whatever search path they set, the
    // statement names the schema.
    return m_dialect == SqlDialect::Sqlite ? quoted(m_table.name) : QStringLiteral("public.") + quoted(m_table.name);
}

QString RestStatement::never() const
{
    return m_dialect == SqlDialect::Sqlite ? QStringLiteral("0") : QStringLiteral("false");
}

void RestStatement::require(db::Privilege privilege) const
{
    // PostgreSQL holds its roles to their grants itself.
    if (m_dialect == SqlDialect::Postgres) return;
    if (m_caller.role == SqlCaller::Role::Owner || m_table.may(m_caller.roleName(), privilege)) return;
    throw PostgrestError(QStringLiteral("42501"), QStringLiteral("permission denied for table %1").arg(m_table.name));
}

std::optional<QString> RestStatement::ownerColumn(db::Privilege privilege) const
{
    if (m_caller.role == SqlCaller::Role::Owner) return QString();
    // PostgreSQL's policies keep the caller to their rows: nothing here restates them.
    if (m_dialect == SqlDialect::Postgres) return QString();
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

QString RestStatement::condition(const postgrest::Condition& c, SqlStatement& s) const
{
    QString sql;
    if (!c.group.isEmpty()) {
        QStringList parts;
        for (const auto& child : c.children) parts << condition(child, s);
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
            for (const QString& v : c.values) marks << bind(s, col.type, db::fromText(col.type, v));
            sql = marks.isEmpty() ? never() : name + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + u')';
        } else if (c.op == u"like" || c.op == u"ilike") {
            if (col.type.base != db::BaseType::Text || col.type.array)
                throw PostgrestError(QStringLiteral("42883"), QStringLiteral("operator does not exist: %1 %2 unknown")
                                                                  .arg(col.type.name(), c.op == u"like" ? QStringLiteral("~~") : QStringLiteral("~~*")),
                                     {}, QStringLiteral("No operator matches the given name and argument types. You might need to add explicit type casts."));
            QString pattern = first;
            pattern.replace(u'*', u'%');
            if (pattern.contains(QChar(0))) db::fromText(col.type, pattern);
            const QString mark = bind(s, col.type, pattern);
            if (m_dialect == SqlDialect::Postgres)
                sql = QStringLiteral("%1 %2 %3").arg(name, c.op == u"like" ? QStringLiteral("LIKE") : QStringLiteral("ILIKE"), mark);
            else
                sql = QStringLiteral("%1(%2, %3)").arg(c.op == u"like" ? QStringLiteral("like_pg") : QStringLiteral("ilike_pg"), name, mark);
        } else {
            static const QHash<QString, QString> operators { { QStringLiteral("eq"), QStringLiteral("=") },
                                                             { QStringLiteral("neq"), QStringLiteral("<>") },
                                                             { QStringLiteral("gt"), QStringLiteral(">") },
                                                             { QStringLiteral("gte"), QStringLiteral(">=") },
                                                             { QStringLiteral("lt"), QStringLiteral("<") },
                                                             { QStringLiteral("lte"), QStringLiteral("<=") } };
            sql = QStringLiteral("%1 %2 %3").arg(name, operators.value(c.op), bind(s, col.type, db::fromText(col.type, first)));
        }
    }
    return c.negated ? QStringLiteral("NOT (%1)").arg(sql) : sql;
}

QString RestStatement::whereClause(db::Privilege privilege, const QList<postgrest::Condition>& where, SqlStatement& s) const
{
    QStringList parts;
    const std::optional<QString> owner = ownerColumn(privilege);
    if (!owner) {
        // Row-level security with no policy for this role lets it see no row.
        parts << never();
    } else if (!owner->isEmpty()) {
        parts << quoted(*owner) + QStringLiteral(" = ")
                + bind(s, column(*owner).type, m_caller.user ? db::SqlValue(ownerId()) : db::SqlValue());
    }
    for (const auto& c : where) parts << condition(c, s);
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
    const QString filter = whereClause(db::Privilege::Select, where, s);
    QStringList orderBy;
    for (const auto& term : order)
        orderBy << QStringLiteral("%1 %2 NULLS %3")
                       .arg(quoted(column(term.column).name), term.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"),
                            term.nullsFirst ? QStringLiteral("FIRST") : QStringLiteral("LAST"));
    // Rows the order leaves equal come in the order they were written (SQLite can tell).
    if (m_dialect == SqlDialect::Sqlite) orderBy << QStringLiteral("rowid");
    s.sql = QStringLiteral("SELECT %1 FROM %2%3").arg(columns, tableName(), filter);
    if (!orderBy.isEmpty()) s.sql += QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
    if (limit || offset > 0) {
        const db::Type count { db::BaseType::Bigint };
        // No limit: -1 to SQLite, NULL to PostgreSQL.
        const db::SqlValue most = limit ? db::SqlValue(qint64(qMax(0, *limit)))
                                        : m_dialect == SqlDialect::Sqlite ? db::SqlValue(qint64(-1)) : db::SqlValue();
        const QString limitMark = bind(s, count, most);
        s.sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(limitMark, bind(s, count, qint64(qMax(0, offset))));
    }
    return s;
}

SqlStatement RestStatement::count(const QList<postgrest::Condition>& where) const
{
    require(db::Privilege::Select);
    SqlStatement s;
    s.sql = QStringLiteral("SELECT count(*) FROM %1%2").arg(tableName(), whereClause(db::Privilege::Select, where, s));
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
            marks << bind(s, c.type, value);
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
        names << (m_dialect == SqlDialect::Sqlite ? QStringLiteral("rowid") : quoted(m_table.columns.value(0).name));
        rows.fill(m_dialect == SqlDialect::Sqlite ? QStringLiteral("(NULL)") : QStringLiteral("(DEFAULT)"));
    }
    s.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(tableName(), names.join(QStringLiteral(", ")), rows.join(QStringLiteral(", ")));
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
                                 QStringLiteral("no unique or exclusion constraint matches the ON CONFLICT columns"));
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
                s.sql += QStringLiteral(" WHERE ") + never();
            } else if (!updatable->isEmpty()) {
                s.sql += QStringLiteral(" WHERE %1.%2 = ").arg(tableName(), quoted(*updatable))
                    + bind(s, column(*updatable).type, m_caller.user ? db::SqlValue(ownerId()) : db::SqlValue());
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
        sets << quoted(c.name) + QStringLiteral(" = ") + bind(s, c.type, value);
    }
    for (const QString& name : stamped) sets << quoted(name) + QStringLiteral(" = now()");
    s.written << written;
    const QString filter = whereClause(db::Privilege::Update, where, s);
    const QString answer = returningClause(returning, s.columns);
    if (sets.isEmpty()) {
        // Nothing to change: the rows stay as they are.
        s.sql = QStringLiteral("SELECT %1 FROM %2%3").arg(answer.isEmpty() ? QStringLiteral("1") : answer, tableName(), filter);
        return s;
    }
    s.sql = QStringLiteral("UPDATE %1 SET %2%3 RETURNING %4")
                .arg(tableName(), sets.join(QStringLiteral(", ")), filter, answer.isEmpty() ? QStringLiteral("1") : answer);
    return s;
}

SqlStatement RestStatement::remove(const QList<postgrest::Condition>& where, const QList<SelectItem>& returning) const
{
    require(db::Privilege::Delete);
    if (!where.isEmpty()) require(db::Privilege::Select);
    SqlStatement s;
    const QString filter = whereClause(db::Privilege::Delete, where, s);
    const QString answer = returningClause(returning, s.columns);
    s.sql = QStringLiteral("DELETE FROM %1%2 RETURNING %3").arg(tableName(), filter, answer.isEmpty() ? QStringLiteral("1") : answer);
    return s;
}

} // namespace corvel
