#include "backendserver/sqlite/SqliteSchema.h"

#include "backendserver/rest/PostgrestError.h"

#include <cmath>

namespace corvel::db {

QString sqliteType(const Type& type)
{
    if (type.array) return QStringLiteral("TEXT");
    switch (type.base) {
    case BaseType::Boolean:
    case BaseType::Integer:
    case BaseType::Bigint: return QStringLiteral("INTEGER");
    case BaseType::Numeric:
    case BaseType::Double: return QStringLiteral("ANY");
    default: return QStringLiteral("TEXT");
    }
}

namespace {

QString defaultClause(const Column& column)
{
    switch (column.defaultValue.kind) {
    case Default::Kind::None: return {};
    case Default::Kind::Literal:
        try {
            return QStringLiteral(" DEFAULT (%1)").arg(sqliteLiteral(fromText(column.type, column.defaultValue.literal)));
        } catch (const PostgrestError& e) {
            throw SchemaError(QStringLiteral("the default of %1: %2").arg(column.name, e.message).toStdString());
        }
    case Default::Kind::RandomUuid: return QStringLiteral(" DEFAULT (gen_random_uuid())");
    case Default::Kind::CallerId: return QStringLiteral(" DEFAULT (auth_uid())");
    case Default::Kind::Now:
        if (column.type.base != BaseType::Timestamptz || column.type.array)
            throw SchemaError("now() as the default of a column that keeps no instant: " + column.name.toStdString());
        return QStringLiteral(" DEFAULT (now())");
    }
    return {};
}

QString columnList(const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns) out << quoted(c);
    return out.join(QStringLiteral(", "));
}

// Whether a foreign key's delete action is one SQLite says itself.
bool nativeAction(const ForeignKey& fk)
{
    if (fk.onDelete != ForeignKey::OnDelete::SetNull && fk.onDelete != ForeignKey::OnDelete::SetDefault) return true;
    return fk.setNullColumns.isEmpty() || fk.setNullColumns == fk.columns;
}

class CheckWriter {
public:
    explicit CheckWriter(const Table& table) : m_table(table) {}

    QString write(const Expr& e, const Column* context = nullptr) const
    {
        switch (e.kind) {
        case Expr::Kind::Column: return quoted(columnOf(e).name);
        case Expr::Kind::Number: return e.text;
        case Expr::Kind::String:
            if (context) {
                try {
                    return sqliteLiteral(fromText(context->type, e.text));
                } catch (const PostgrestError& error) {
                    throw SchemaError(error.message.toStdString());
                }
            }
            return sqliteLiteral(e.text);
        case Expr::Kind::Boolean: return e.text == u"true" ? QStringLiteral("1") : QStringLiteral("0");
        case Expr::Kind::Null: return QStringLiteral("NULL");
        case Expr::Kind::Compare: {
            const Column* c = contextOf(e.args);
            return QStringLiteral("(%1 %2 %3)").arg(write(e.args.at(0), c), e.op, write(e.args.at(1), c));
        }
        case Expr::Kind::Between: {
            const Column* c = contextOf(e.args);
            return QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                .arg(write(e.args.at(0), c), e.negated ? QStringLiteral("NOT ") : QString(), write(e.args.at(1), c),
                     write(e.args.at(2), c));
        }
        case Expr::Kind::In: {
            const Column* c = contextOf(e.args);
            QStringList items;
            for (qsizetype i = 1; i < e.args.size(); ++i) items << write(e.args.at(i), c);
            return QStringLiteral("(%1 %2IN (%3))")
                .arg(write(e.args.at(0), c), e.negated ? QStringLiteral("NOT ") : QString(), items.join(QStringLiteral(", ")));
        }
        case Expr::Kind::IsNull:
            return QStringLiteral("(%1 IS %2NULL)").arg(write(e.args.at(0)), e.negated ? QStringLiteral("NOT ") : QString());
        case Expr::Kind::And:
        case Expr::Kind::Or: {
            QStringList parts;
            for (const Expr& a : e.args) parts << write(a);
            return u'(' + parts.join(e.kind == Expr::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + u')';
        }
        case Expr::Kind::Not: return QStringLiteral("(NOT %1)").arg(write(e.args.at(0)));
        case Expr::Kind::Call: {
            if (e.args.size() != 1 || e.args.at(0).kind != Expr::Kind::Column)
                throw SchemaError("a CHECK calls " + e.text.toStdString() + " with other than one column");
            const Column& c = columnOf(e.args.at(0));
            if (e.text == u"isfinite") {
                if (c.type.array || (c.type.base != BaseType::Date && c.type.base != BaseType::Timestamptz))
                    throw SchemaError("isfinite() of a column that keeps no day or instant: " + c.name.toStdString());
                return QStringLiteral("(%1 NOT IN ('infinity', '-infinity'))").arg(quoted(c.name));
            }
            if (e.text == u"length") {
                if (c.type.array || c.type.base != BaseType::Text)
                    throw SchemaError("length() of a column that keeps no text: " + c.name.toStdString());
                return QStringLiteral("length(%1)").arg(quoted(c.name));
            }
            throw SchemaError("a CHECK calls " + e.text.toStdString());
        }
        }
        return {};
    }

private:
    const Column& columnOf(const Expr& e) const
    {
        const Column* c = m_table.column(e.text);
        if (!c) throw SchemaError("a CHECK of " + m_table.name.toStdString() + " names no column " + e.text.toStdString());
        return *c;
    }
    // The column a comparison's literals are read for.
    const Column* contextOf(const QList<Expr>& args) const
    {
        for (const Expr& a : args)
            if (a.kind == Expr::Kind::Column) return &columnOf(a);
        return nullptr;
    }

    const Table& m_table;
};

} // namespace

QString sqliteCheck(const Expr& expression, const Table& table)
{
    return CheckWriter(table).write(expression);
}

QString createTableStatement(const Table& table, const QString& name)
{
    QStringList parts;
    for (const Column& c : table.columns)
        parts << QStringLiteral("%1 %2%3%4")
                     .arg(quoted(c.name), sqliteType(c.type), c.notNull ? QStringLiteral(" NOT NULL") : QString(), defaultClause(c));
    parts << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(quoted(table.primaryKeyName), columnList(table.primaryKey));
    for (const UniqueKey& k : table.uniqueKeys)
        parts << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(quoted(k.name), columnList(k.columns));
    for (const ForeignKey& fk : table.foreignKeys) {
        QString action;
        if (nativeAction(fk)) {
            switch (fk.onDelete) {
            case ForeignKey::OnDelete::Cascade: action = QStringLiteral(" ON DELETE CASCADE"); break;
            case ForeignKey::OnDelete::Restrict: action = QStringLiteral(" ON DELETE RESTRICT"); break;
            case ForeignKey::OnDelete::SetNull: action = QStringLiteral(" ON DELETE SET NULL"); break;
            case ForeignKey::OnDelete::SetDefault: action = QStringLiteral(" ON DELETE SET DEFAULT"); break;
            case ForeignKey::OnDelete::NoAction: break;
            }
        } else if (fk.onDelete == ForeignKey::OnDelete::SetDefault) {
            throw SchemaError("ON DELETE SET DEFAULT of some columns: " + fk.name.toStdString());
        }
        parts << QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)%5")
                     .arg(quoted(fk.name), columnList(fk.columns), quoted(fk.refTable), columnList(fk.refColumns), action);
    }
    for (const Check& check : table.checks)
        parts << QStringLiteral("CONSTRAINT %1 CHECK %2").arg(quoted(check.name), sqliteCheck(check.expression, table));
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n) STRICT")
        .arg(quoted(name.isEmpty() ? table.name : name), parts.join(QStringLiteral(",\n  ")));
}

QStringList createIndexStatements(const Table& table)
{
    QStringList out;
    for (const Index& index : table.indexes) {
        QStringList columns;
        for (const IndexColumn& c : index.columns) columns << quoted(c.column) + (c.descending ? QStringLiteral(" DESC") : QString());
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(index.name), quoted(table.name),
                        columns.join(QStringLiteral(", ")));
    }
    return out;
}

QList<QPair<QString, QString>> triggerStatements(const Schema& schema)
{
    QList<QPair<QString, QString>> out;
    for (const Table& table : schema.tables) {
        for (const ForeignKey& fk : table.foreignKeys) {
            if (nativeAction(fk)) continue;
            // The rows pointing at a deleted row lose only those columns, and like any update of
            // theirs, get the time of the write where a trigger stamps it.
            QStringList sets;
            for (const QString& c : fk.setNullColumns) sets << quoted(c) + QStringLiteral(" = NULL");
            for (const QString& c : table.stampedOnWrite()) sets << quoted(c) + QStringLiteral(" = now()");
            QStringList where;
            for (qsizetype i = 0; i < fk.columns.size(); ++i)
                where << QStringLiteral("%1 = OLD.%2").arg(quoted(fk.columns.at(i)), quoted(fk.refColumns.at(i)));
            const QString name = fk.name + QStringLiteral("_on_delete");
            out.append({ name, QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW BEGIN UPDATE %3 SET %4 WHERE %5; END")
                                   .arg(quoted(name), quoted(fk.refTable), quoted(table.name), sets.join(QStringLiteral(", ")),
                                        where.join(QStringLiteral(" AND "))) });
        }
    }
    return out;
}

} // namespace corvel::db
