#pragma once

#include "backendserver/rest/ColumnValues.h"
#include "backendserver/rest/PostgrestGrammar.h"
#include "backendserver/schema/SchemaModel.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace corvel {

// The SQL a statement is written in: SQLite's for the file of one computer, PostgreSQL's for
// the shared database of several, where the database's own row-level security keeps a signed-in
// caller to their rows.
enum class SqlDialect { Sqlite, Postgres };

// One SQL statement with its bound parameters ("?" in order, or "$1", "$2", … each cast to its
// type) and how to read what it answers.
struct SqlStatement {
    QString sql;
    QList<db::SqlValue> parameters;
    // The answer's columns: the name each goes under and the type it is read as.
    QList<QPair<QString, db::Type>> columns;
    // The values a write sends, row by row (an update's changes), to name the foreign key it broke.
    QList<QHash<QString, db::SqlValue>> written;
    QList<db::Type> parameterTypes;
};

// Who a statement runs for. A request runs as "anon" (the anonymous key alone) or
// "authenticated" (a user's token), held to the grants and the owner policies; the backend
// itself (seeds, tests, moving old files) writes past both, as the database's owner does.
struct SqlCaller {
    enum class Role { Anonymous, Authenticated, Owner };
    Role role = Role::Anonymous;
    std::optional<QUuid> user;

    QString roleName() const;
    bool signedIn() const { return role == Role::Authenticated; }
};

// A column of an answer: "*" expands to every column.
struct SelectItem {
    QString alias;
    QString column;
};

// Reads a "select" list ("*", "a,b", "alias:a"); throws PostgrestError.
QList<SelectItem> parseSelect(const QString& text);

// The statement of one REST request on one table of the model, checked on the way as
// PostgreSQL would check it: the columns it names exist, the caller's role holds the grant, every
// value is of its column's type (read into the kept form of ColumnValues), and the owner rule
// keeps the caller to their rows (the caller's id bound in the statement, never taken from the
// request). What it builds is plain SQL over the model's tables; BackendDatabase runs it.
// Three things in it are SQLite's own, written in PostgreSQL's dialect as PostgreSQL has them:
// values bound in their kept forms, "rowid" as the last order and the column of an insert of
// defaults only, and like_pg()/ilike_pg() for LIKE/ILIKE. In PostgreSQL's dialect the database
// itself holds the caller's role to its grants and policies: the statement is the same but for
// them. Throws PostgrestError.
class RestStatement {
public:
    enum class Conflict { Fail, Ignore, Merge };
    struct Insert {
        QStringList columns;
        QList<QJsonObject> rows;
        Conflict conflict = Conflict::Fail;
        QStringList conflictColumns; // empty: the primary key
    };

    RestStatement(const db::Table& table, SqlCaller caller, SqlDialect dialect = SqlDialect::Sqlite);

    SqlStatement select(const QList<SelectItem>& items, const QList<postgrest::Condition>& where,
                        const QList<postgrest::OrderTerm>& order, std::optional<int> limit, int offset) const;
    SqlStatement count(const QList<postgrest::Condition>& where) const;
    // Answers the written rows with `returning` (every write answers its rows, so that a caller
    // can tell a row a policy kept from being written).
    SqlStatement insert(const Insert& insert, const QList<SelectItem>& returning) const;
    SqlStatement update(const QJsonObject& changes, const QList<postgrest::Condition>& where,
                        const QList<SelectItem>& returning) const;
    SqlStatement remove(const QList<postgrest::Condition>& where, const QList<SelectItem>& returning) const;

    // Whether an update's changes move rows to another owner: when it changes any row, the owner
    // policy refuses it.
    bool movesRowsAway(const QJsonObject& changes) const;

    const db::Table& table() const { return m_table; }

private:
    void require(db::Privilege privilege) const;
    std::optional<QString> ownerColumn(db::Privilege privilege) const;
    const db::Column& column(const QString& name) const;
    const db::Column& writtenColumn(const QString& name) const;
    QString condition(const postgrest::Condition& c, SqlStatement& s) const;
    QString whereClause(db::Privilege privilege, const QList<postgrest::Condition>& where, SqlStatement& s) const;
    // Adds a parameter of `type`; answers its place in the statement.
    QString bind(SqlStatement& s, const db::Type& type, db::SqlValue value) const;
    // A condition no row meets.
    QString never() const;
    QString tableName() const;
    QString returningClause(const QList<SelectItem>& items, QList<QPair<QString, db::Type>>& columns) const;
    QString ownerId() const;

    const db::Table& m_table;
    SqlCaller m_caller;
    SqlDialect m_dialect;
};

} // namespace corvel
