#pragma once

#include "backendserver/rest/LocalRequest.h"
#include "backendserver/rest/RestStatement.h"

#include <QList>

#include <optional>

namespace corvel {

// One REST request on a table (/rest/v1/<table>), read and checked once for either engine: the
// statement it becomes (and the count it asks for) and how the rows that statement answers
// become the HTTP answer. Running it is the engine's: SQLite in one transaction, PostgreSQL on
// the caller's own connection.
class TableRequest {
public:
    // Reads the request: filters, order, limit and offset, select, body, on_conflict, columns and
    // the Prefer header. Throws PostgrestError.
    TableRequest(const db::Table& table, const LocalRequest& request, const SqlCaller& caller, SqlDialect dialect);

    // Whether the request writes (and SQLite must hold a write transaction for it).
    bool writes() const { return m_writes; }
    // The statement; none for an insert of no rows, which writes and answers nothing.
    const std::optional<SqlStatement>& statement() const { return m_statement; }
    // The count "Prefer: count=exact" asks for beside a read.
    const std::optional<SqlStatement>& count() const { return m_count; }

    // The answer to the rows the statement answered (and the count). Throws PostgrestError for
    // what the REST layer refuses once it sees them: a single object asked for and not one row,
    // and on SQLite what PostgreSQL's policies would have refused within the statement.
    LocalResponse answer(const QList<QList<db::SqlValue>>& rows, std::optional<qint64> total = std::nullopt) const;

private:
    const db::Table& m_table;
    QByteArray m_method;
    bool m_writes = false;
    bool m_representation = false;
    bool m_singleObject = false;
    int m_offset = 0;
    std::optional<SqlStatement> m_statement;
    std::optional<SqlStatement> m_count;
    // SQLite only: an update that moves rows to another owner, an upsert that merged fewer rows
    // than it sent (a row in the way belongs to someone else).
    bool m_movesRowsAway = false;
    std::optional<qsizetype> m_mergedRows;
};

// Rows as the REST layer writes them: a JSON list of objects named by the statement's columns.
QByteArray rowsJson(const SqlStatement& statement, const QList<QList<db::SqlValue>>& rows);

} // namespace corvel
