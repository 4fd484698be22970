#include "backendserver/schema/SchemaModel.h"

#include "backendserver/schema/MigrationParser.h"

#include <QDir>
#include <QFile>

namespace corvel::db {

QString Type::name() const
{
    QString out;
    switch (base) {
    case BaseType::Uuid: out = QStringLiteral("uuid"); break;
    case BaseType::Text: out = QStringLiteral("text"); break;
    case BaseType::Boolean: out = QStringLiteral("boolean"); break;
    case BaseType::Integer: out = QStringLiteral("integer"); break;
    case BaseType::Bigint: out = QStringLiteral("bigint"); break;
    case BaseType::Numeric: out = QStringLiteral("numeric"); break;
    case BaseType::Double: out = QStringLiteral("double precision"); break;
    case BaseType::Date: out = QStringLiteral("date"); break;
    case BaseType::Timestamptz: out = QStringLiteral("timestamp with time zone"); break;
    case BaseType::Jsonb: out = QStringLiteral("jsonb"); break;
    }
    return array ? out + QStringLiteral("[]") : out;
}

QString privilegeName(Privilege p)
{
    switch (p) {
    case Privilege::Select: return QStringLiteral("select");
    case Privilege::Insert: return QStringLiteral("insert");
    case Privilege::Update: return QStringLiteral("update");
    case Privilege::Delete: return QStringLiteral("delete");
    }
    return {};
}

const Column* Table::column(const QString& name) const
{
    for (const Column& c : columns)
        if (c.name == name) return &c;
    return nullptr;
}

QStringList Table::stampedOnWrite() const
{
    QStringList out;
    for (const QStringList& columns : stampingTriggers)
        for (const QString& c : columns)
            if (!out.contains(c)) out << c;
    return out;
}

bool Table::may(const QString& role, Privilege privilege) const
{
    return grants.value(role).contains(privilege) || grants.value(QStringLiteral("public")).contains(privilege);
}

std::optional<QString> Table::ownerColumnFor(const QString& role, Privilege privilege) const
{
    if (!rowSecurity) return QString();
    // Permissive policies add up: one that lets every row through wins.
    std::optional<QString> out;
    for (const Policy& p : policies) {
        if (!p.commands.contains(privilege)) continue;
        if (!p.roles.contains(role) && !p.roles.contains(QStringLiteral("public"))) continue;
        if (p.ownerColumn.isEmpty()) return QString();
        if (out && *out != p.ownerColumn) throw SchemaError("policies of " + name.toStdString() + " on two owner columns");
        out = p.ownerColumn;
    }
    return out;
}

bool Function::mayExecute(const QString& role) const
{
    return executors.contains(role) || executors.contains(QStringLiteral("public"));
}

const Table* Schema::table(const QString& name) const
{
    for (const Table& t : tables)
        if (t.name == name) return &t;
    return nullptr;
}

const Function* Schema::function(const QString& name) const
{
    for (const Function& f : functions)
        if (f.name == name) return &f;
    return nullptr;
}

QList<const Table*> Schema::tablesInDependencyOrder() const
{
    QList<const Table*> out;
    QSet<QString> placed;
    // The migrations make a table after those it points at, but a later one may add a key.
    while (out.size() < tables.size()) {
        bool progressed = false;
        for (const Table& t : tables) {
            if (placed.contains(t.name)) continue;
            bool ready = true;
            for (const ForeignKey& fk : t.foreignKeys)
                if (fk.refTable != t.name && !placed.contains(fk.refTable) && table(fk.refTable)) ready = false;
            if (!ready) continue;
            out << &t;
            placed.insert(t.name);
            progressed = true;
        }
        if (!progressed) throw SchemaError("foreign keys that point at each other in a circle");
    }
    return out;
}

Schema Schema::fromMigrations(const QList<QPair<QString, QString>>& migrations)
{
    Schema schema;
    applyMigrations(schema, migrations);
    for (const Table& t : schema.tables) {
        if (t.primaryKey.isEmpty()) throw SchemaError("the table " + t.name.toStdString() + " has no primary key");
        for (const ForeignKey& fk : t.foreignKeys) {
            const Table* parent = schema.table(fk.refTable);
            if (!parent) throw SchemaError(fk.name.toStdString() + " points at no table");
            if (fk.columns.size() != fk.refColumns.size())
                throw SchemaError(fk.name.toStdString() + " has as many columns as it points at");
        }
    }
    return schema;
}

QList<QPair<QString, QString>> Schema::shippedMigrations()
{
    QList<QPair<QString, QString>> out;
    const QDir folder(QStringLiteral(":/backendserver/migrations"));
    for (const QString& name : folder.entryList({ QStringLiteral("*.sql") }, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) throw SchemaError("cannot read the built-in migration " + name.toStdString());
        out.append({ name, QString::fromUtf8(file.readAll()) });
    }
    if (out.isEmpty()) throw SchemaError("the program holds no migrations");
    return out;
}

const Schema& Schema::shipped()
{
    static const Schema schema = fromMigrations(shippedMigrations());
    return schema;
}

} // namespace corvel::db
