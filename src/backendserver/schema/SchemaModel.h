#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

// The backend's tables as the migrations in backend/postgres/ define them, read into one model:
// columns with their types, nullability and defaults, keys, foreign keys, CHECKs, indexes, the
// statements each role may send, the owner policy and the procedures' signatures. The local
// backend makes its SQLite tables from it and checks every request against it.
namespace corvel::db {

// A migration the model cannot read (a statement or clause outside the subset it knows).
class SchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class BaseType { Uuid, Text, Boolean, Integer, Bigint, Numeric, Double, Date, Timestamptz, Jsonb };

struct Type {
    BaseType base = BaseType::Text;
    bool array = false;

    bool operator==(const Type&) const = default;
    // As PostgreSQL names it in messages: "uuid", "integer", "timestamp with time zone", "text[]".
    QString name() const;
};

// A column default: a literal (as written in the migration), or one of the functions they use.
struct Default {
    enum class Kind { None, Literal, RandomUuid, CallerId, Now };
    Kind kind = Kind::None;
    QString literal; // the literal's text, quotes removed ('active' → active, false → false)

    bool operator==(const Default&) const = default;
};

struct Column {
    QString name;
    Type type;
    bool notNull = false;
    Default defaultValue;

    bool operator==(const Column&) const = default;
};

// A CHECK's expression, in the subset both engines can say: comparisons, between, in (literals),
// is [not] null, and/or/not, isfinite(column), length(column), literals and columns.
struct Expr {
    enum class Kind {
        Column,
        Number,   // text: the number as written
        String,   // text: the literal's value
        Boolean,  // text: "true" / "false"
        Null,
        Compare,  // op: = <> < <= > >=; args: 2
        Between,  // negated; args: value, low, high
        In,       // negated; args: value, items…
        IsNull,   // negated (is not null); args: 1
        And,      // args: 2 or more
        Or,
        Not,      // args: 1
        Call,     // text: function name (isfinite, length); args
    };
    Kind kind = Kind::Null;
    QString text;
    QString op;
    bool negated = false;
    QList<Expr> args;

    bool operator==(const Expr&) const = default;
};

struct Check {
    QString name;
    Expr expression;
    QString source; // as written, for messages

    bool operator==(const Check&) const = default;
};

struct UniqueKey {
    QString name;
    QStringList columns;

    bool operator==(const UniqueKey&) const = default;
};

struct ForeignKey {
    enum class OnDelete { NoAction, Restrict, Cascade, SetNull, SetDefault };
    QString name;
    QStringList columns;
    QString refTable;
    QStringList refColumns;
    OnDelete onDelete = OnDelete::NoAction;
    QStringList setNullColumns; // ON DELETE SET NULL (a, b): only those; empty: all of `columns`

    bool operator==(const ForeignKey&) const = default;
};

struct IndexColumn {
    QString column;
    bool descending = false;
    std::optional<bool> nullsFirst;

    bool operator==(const IndexColumn&) const = default;
};

struct Index {
    QString name;
    QList<IndexColumn> columns;
    bool unique = false;

    bool operator==(const Index&) const = default;
};

enum class Privilege { Select, Insert, Update, Delete };

// Who sees which rows once row-level security is on: everyone every row for the policy's
// statements ("using (true)"), or the caller only the rows whose owner column holds their id.
struct Policy {
    QString name;
    QStringList roles;
    QSet<Privilege> commands; // "for all": all four
    QString ownerColumn;      // empty: every row

    bool operator==(const Policy&) const = default;
};

struct Table {
    QString name;
    QList<Column> columns;
    QString primaryKeyName;
    QStringList primaryKey;
    QList<UniqueKey> uniqueKeys;
    QList<ForeignKey> foreignKeys;
    QList<Check> checks;
    QList<Index> indexes;
    bool rowSecurity = false;
    QList<Policy> policies;
    QHash<QString, QSet<Privilege>> grants; // role -> statements; "public" stands for every role
    // Triggers that set columns to the time of the write on every insert and update: name ->
    // the columns.
    QMap<QString, QStringList> stampingTriggers;

    bool operator==(const Table&) const = default;

    const Column* column(const QString& name) const;
    // The columns the stamping triggers set.
    QStringList stampedOnWrite() const;
    bool may(const QString& role, Privilege privilege) const;
    // The column row-level security keeps each row to, for a role and statement: empty when the
    // role sees every row, nullopt when no policy lets it at the rows at all.
    std::optional<QString> ownerColumnFor(const QString& role, Privilege privilege) const;
};

struct Argument {
    QString name;
    Type type;
    bool hasDefault = false;
    QString defaultLiteral; // null when the default is null

    bool operator==(const Argument&) const = default;
};

// A function of the public schema: what a remote procedure takes and answers.
struct Function {
    QString name;
    QList<Argument> arguments;
    QString returns;           // as written: "integer", "void", "uuid", "boolean"
    QList<Column> resultTable; // "returns table (…)"
    QSet<QString> executors; // roles granted execute; "public" stands for every role

    bool operator==(const Function&) const = default;

    bool mayExecute(const QString& role) const;
};

struct Schema {
    QList<Table> tables; // in the order the migrations make them
    QList<Function> functions;
    // Whether a function made from now on may be run by every role (PostgreSQL's default, which
    // "alter default privileges" takes away).
    bool functionsExecutableByPublic = true;

    const Table* table(const QString& name) const;
    const Function* function(const QString& name) const;
    // Tables in an order where each comes after those its foreign keys point at.
    QList<const Table*> tablesInDependencyOrder() const;

    // Reads migrations, each (file name, SQL text), in their order. Throws SchemaError.
    static Schema fromMigrations(const QList<QPair<QString, QString>>& migrations);
    // The migrations this program ships (backend/postgres/*.sql, built in), read once.
    static const Schema& shipped();
    // The shipped migrations' texts, in their order.
    static QList<QPair<QString, QString>> shippedMigrations();
};

QString privilegeName(Privilege p);

} // namespace corvel::db
