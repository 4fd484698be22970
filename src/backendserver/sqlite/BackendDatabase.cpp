#include "backendserver/sqlite/BackendDatabase.h"

#include "backendserver/sqlite/SqliteSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel {

namespace {

// The tables of the backend itself beside the model's.
const QString schemaTable = QStringLiteral("local_schema");
const QString refusedTable = QStringLiteral("local_refused_rows");
const QStringList ownTables { QStringLiteral("users"), QStringLiteral("sessions"), QStringLiteral("access_tokens"),
                              QStringLiteral("ended_sessions"),
                              schemaTable, refusedTable, QStringLiteral("rows") };
// How many set-aside rows the report names one by one.
constexpr int reportedRows = 20;

std::string utf8(const QString& s)
{
    return s.toStdString();
}

QString text(const SQLite::Column& c)
{
    return QString::fromStdString(c.getString());
}

void makePrivateFolder(const QString& folder)
{
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create " + utf8(folder));
    if (::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
        throw std::runtime_error("cannot make " + utf8(folder) + " private");
}

// Created owner-only before SQLite opens it; SQLite gives its WAL and shared-memory files the
// same mode. Answers the descriptor, which holds the file's lock (SQLite's own locks are of
// another kind and do not meet it).
int makePrivateFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot open " + utf8(path));
    if (::fchmod(fd, 0600) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot make " + utf8(path) + " private");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw BackendDatabase::InUse(utf8(path) + " is in use by another running backend");
    }
    return fd;
}

void bind(SQLite::Statement& statement, int index, const db::SqlValue& value)
{
    if (const auto* i = std::get_if<qint64>(&value)) statement.bind(index, static_cast<int64_t>(*i));
    else if (const auto* d = std::get_if<double>(&value)) statement.bind(index, *d);
    else if (const auto* s = std::get_if<QString>(&value)) statement.bind(index, s->toStdString());
    else statement.bind(index);
}

db::SqlValue valueOf(const SQLite::Column& c)
{
    switch (c.getType()) {
    case SQLITE_INTEGER: return qint64(c.getInt64());
    case SQLITE_FLOAT: return c.getDouble();
    case SQLITE_NULL: return {};
    default: return QString::fromUtf8(static_cast<const char*>(c.getBlob()), c.getBytes());
    }
}

std::optional<db::Type> typeNamed(const QString& name)
{
    for (int base = int(db::BaseType::Uuid); base <= int(db::BaseType::Jsonb); ++base)
        for (const bool array : { false, true }) {
            const db::Type t { db::BaseType(base), array };
            if (t.name() == name) return t;
        }
    return std::nullopt;
}

QString typesOf(const db::Table& table)
{
    QJsonObject types;
    for (const db::Column& c : table.columns) types.insert(c.name, c.type.name());
    return QString::fromUtf8(QJsonDocument(types).toJson(QJsonDocument::Compact));
}

QString definitionOf(const db::Table& table)
{
    return (QStringList { db::createTableStatement(table) } + db::createIndexStatements(table)).join(QStringLiteral(";\n"));
}

QString compact(const QJsonObject& row)
{
    return QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
}

// PostgreSQL's LIKE: "%" any run, "_" one character, "\" takes the next one as it is.
bool likeMatch(QStringView text, QStringView pattern)
{
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starT = -1;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern.at(p);
            if (pc == u'%') {
                starP = ++p;
                starT = t;
                continue;
            }
            if (pc == u'\\' && p + 1 < pattern.size()) {
                if (pattern.at(p + 1) == text.at(t)) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (pc == u'_' || pc == text.at(t)) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starP < 0) return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern.at(p) == u'%') ++p;
    return p == pattern.size();
}

QString argumentText(sqlite3_value* v)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return bytes ? QString::fromUtf8(bytes, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* context, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    sqlite3_result_text(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

} // namespace

// The functions the tables' defaults and the statements call, as PostgreSQL has them.
class BackendDatabase::Functions {
public:
    static void install(BackendDatabase& database)
    {
        sqlite3* db = database.m_db->getHandle();
        const int innocuous = SQLITE_UTF8 | SQLITE_INNOCUOUS;
        const int pure = innocuous | SQLITE_DETERMINISTIC;
        sqlite3_create_function_v2(db, "now", 0, innocuous, &database, &now, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, "auth_uid", 0, innocuous, &database, &callerId, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, "gen_random_uuid", 0, innocuous, nullptr, &randomUuid, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, "like_pg", 2, pure, nullptr, &like, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, "ilike_pg", 2, pure, reinterpret_cast<void*>(1), &like, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, "epoch_us", 1, pure, nullptr, &epoch, nullptr, nullptr, nullptr);
    }

private:
    static void now(sqlite3_context* context, int, sqlite3_value**)
    {
        resultText(context, static_cast<BackendDatabase*>(sqlite3_user_data(context))->nowText());
    }
    static void callerId(sqlite3_context* context, int, sqlite3_value**)
    {
        const auto* self = static_cast<BackendDatabase*>(sqlite3_user_data(context));
        if (self->m_caller) resultText(context, self->m_caller->toString(QUuid::WithoutBraces));
        else sqlite3_result_null(context);
    }
    static void randomUuid(sqlite3_context* context, int, sqlite3_value**)
    {
        resultText(context, QUuid::createUuid().toString(QUuid::WithoutBraces));
    }
    static void like(sqlite3_context* context, int, sqlite3_value** values)
    {
        if (sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_type(values[1]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const bool folded = sqlite3_user_data(context) != nullptr;
        QString value = argumentText(values[0]);
        QString pattern = argumentText(values[1]);
        if (folded) {
            value = value.toLower();
            pattern = pattern.toLower();
        }
        sqlite3_result_int(context, likeMatch(value, pattern) ? 1 : 0);
    }
    static void epoch(sqlite3_context* context, int, sqlite3_value** values)
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
        const auto micros = bytes ? db::epochMicroseconds(QByteArrayView(bytes, sqlite3_value_bytes(values[0]))) : std::nullopt;
        if (micros) sqlite3_result_int64(context, *micros);
        else sqlite3_result_null(context);
    }
};

BackendDatabase::BackendDatabase(const db::Schema& schema, const QString& path, std::function<QDateTime()> now)
    : m_schema(schema)
    , m_now(std::move(now))
{
    for (const db::Table& t : schema.tables)
        if (ownTables.contains(t.name)) throw std::runtime_error("the migrations make a table the backend keeps for itself: " + utf8(t.name));
    if (!path.isEmpty()) {
        makePrivateFolder(QFileInfo(path).absolutePath());
        m_lock = makePrivateFile(path);
    }
    try {
        m_db = std::make_unique<SQLite::Database>(path.isEmpty() ? std::string(":memory:") : utf8(path),
                                                  SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        if (!path.isEmpty()) {
            m_db->exec("PRAGMA journal_mode=WAL");
            // Every commit reaches the disk before it returns: an acknowledged write survives a
            // kill or a power loss.
            m_db->exec("PRAGMA synchronous=FULL");
        }
        m_db->exec("PRAGMA busy_timeout=5000");
        Functions::install(*this);
        createTables();
        // Statements of the tables a rebuild replaced are made anew.
        m_statements.clear();
        m_db->exec("PRAGMA foreign_keys=ON");
    } catch (const SQLite::Exception& e) {
        m_statements.clear();
        m_db.reset();
        if (m_lock >= 0) ::close(m_lock);
        throw std::runtime_error(utf8(path) + ": " + e.what());
    } catch (...) {
        m_statements.clear();
        m_db.reset();
        if (m_lock >= 0) ::close(m_lock);
        throw;
    }
}

BackendDatabase::~BackendDatabase()
{
    m_statements.clear();
    m_db.reset();
    if (m_lock >= 0) ::close(m_lock);
}

bool BackendDatabase::isInUse(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

QString BackendDatabase::nowText() const
{
    return m_transactionTime.isEmpty() ? db::timestampText(m_now()) : m_transactionTime;
}

// Makes the model's tables, or brings those of an earlier version to it, in one transaction.
void BackendDatabase::createTables()
{
    // Rows are moved and checked together at the end: the order they arrive in does not matter.
    m_db->exec("PRAGMA foreign_keys=OFF");
    SQLite::Transaction transaction(*m_db, SQLite::TransactionBehavior::IMMEDIATE);
    m_transactionTime = db::timestampText(m_now());
    m_db->exec("CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL)");
    m_db->exec("CREATE TABLE IF NOT EXISTS sessions (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, refresh_token TEXT NOT NULL)");
    m_db->exec("CREATE TABLE IF NOT EXISTS access_tokens (token TEXT PRIMARY KEY, session_id TEXT NOT NULL, "
               "user_id TEXT NOT NULL, expires_at INTEGER NOT NULL)");
    m_db->exec("CREATE TABLE IF NOT EXISTS ended_sessions (token TEXT PRIMARY KEY, user_id TEXT NOT NULL, reason TEXT NOT NULL)");
    m_db->exec(utf8(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (name TEXT PRIMARY KEY, definition TEXT NOT NULL, types TEXT NOT NULL)")
                        .arg(schemaTable)));
    m_db->exec(utf8(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (seq INTEGER PRIMARY KEY AUTOINCREMENT, table_name TEXT NOT NULL, "
                                   "row TEXT NOT NULL, reason TEXT NOT NULL, set_aside_at TEXT NOT NULL)")
                        .arg(refusedTable)));
    {
        SQLite::Statement prune(*m_db, "DELETE FROM access_tokens WHERE expires_at <= ?");
        prune.bind(1, static_cast<int64_t>(m_now().toSecsSinceEpoch()));
        prune.exec();
    }
    // The triggers name tables a rebuild drops for a moment; they are made anew below.
    QStringList triggers;
    {
        SQLite::Statement list(*m_db, "SELECT name FROM sqlite_master WHERE type = 'trigger'");
        while (list.executeStep()) triggers << text(list.getColumn(0));
    }
    for (const QString& name : triggers) m_db->exec(utf8(QStringLiteral("DROP TRIGGER %1").arg(db::quoted(name))));

    bool changed = false;
    for (const db::Table* table : m_schema.tablesInDependencyOrder()) {
        const QString definition = definitionOf(*table);
        std::optional<std::pair<QString, QString>> stored;
        {
            SQLite::Statement read(*m_db, utf8(QStringLiteral("SELECT definition, types FROM %1 WHERE name = ?").arg(schemaTable)));
            read.bind(1, utf8(table->name));
            if (read.executeStep()) stored = std::pair(text(read.getColumn(0)), text(read.getColumn(1)));
        }
        if (stored && stored->first == definition) continue;
        if (stored) {
            rebuild(*table, stored->second);
            changed = true;
        } else {
            m_db->exec(utf8(db::createTableStatement(*table)));
            for (const QString& index : db::createIndexStatements(*table)) m_db->exec(utf8(index));
        }
        SQLite::Statement record(*m_db, utf8(QStringLiteral("INSERT OR REPLACE INTO %1 (name, definition, types) VALUES (?, ?, ?)").arg(schemaTable)));
        record.bind(1, utf8(table->name));
        record.bind(2, utf8(definition));
        record.bind(3, utf8(typesOf(*table)));
        record.exec();
    }
    for (const auto& [name, statement] : db::triggerStatements(m_schema)) m_db->exec(utf8(statement));
    if (m_db->tableExists("rows")) {
        moveFirstFormatRows();
        changed = true;
    }
    if (changed) settleForeignKeys();
    const int refused = m_setAsideCount;
    if (refused > 0)
        m_setAside.insert(m_setAside.isEmpty() || !m_setAside.first().startsWith(QLatin1String("moved")) ? 0 : 1,
                          QStringLiteral("kept %1 rows the tables refuse in the data file's table %2:").arg(refused).arg(refusedTable));
    transaction.commit();
    m_transactionTime.clear();
}

void BackendDatabase::setAsideRow(const QString& table, const QJsonObject& row, const QString& reason)
{
    SQLite::Statement keep(*m_db, utf8(QStringLiteral("INSERT INTO %1 (table_name, row, reason, set_aside_at) VALUES (?, ?, ?, ?)")
                                           .arg(refusedTable)));
    keep.bind(1, utf8(table));
    keep.bind(2, utf8(compact(row)));
    keep.bind(3, utf8(reason));
    keep.bind(4, utf8(nowText()));
    keep.exec();
    ++m_setAsideCount;
    if (m_setAside.size() < reportedRows) m_setAside << QStringLiteral("%1: %2 (%3)").arg(table, reason, compact(row).left(200));
    else if (m_setAside.size() == reportedRows) m_setAside << QStringLiteral("…");
}

// The first format kept each row as JSON in one table "rows"; each is written into its table as
// the backend itself would seed it.
void BackendDatabase::moveFirstFormatRows()
{
    QHash<QString, int> order;
    const auto tables = m_schema.tablesInDependencyOrder();
    for (int i = 0; i < tables.size(); ++i) order.insert(tables.at(i)->name, i);
    struct OldRow {
        QString table;
        QJsonObject body;
        QString raw;
    };
    QList<OldRow> rows;
    {
        SQLite::Statement read(*m_db, "SELECT tbl, body FROM rows ORDER BY seq");
        while (read.executeStep()) {
            const QString raw = text(read.getColumn(1));
            rows.append(OldRow { text(read.getColumn(0)), QJsonDocument::fromJson(raw.toUtf8()).object(), raw });
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const OldRow& a, const OldRow& b) {
        return order.value(a.table, int(order.size())) < order.value(b.table, int(order.size()));
    });
    const SqlCaller owner { SqlCaller::Role::Owner, std::nullopt };
    int moved = 0;
    // Rows of one table with the same columns go in together; a batch with a row the table
    // refuses goes again a row at a time, so only that row is set aside.
    QList<const OldRow*> batch;
    auto flush = [&] {
        if (batch.isEmpty()) return;
        const db::Table& table = *m_schema.table(batch.first()->table);
        RestStatement::Insert insert;
        insert.columns = batch.first()->body.keys();
        for (const OldRow* row : batch) insert.rows << row->body;
        try {
            run(RestStatement(table, owner).insert(insert, {}), &table, owner);
            moved += int(batch.size());
        } catch (const PostgrestError&) {
            for (const OldRow* row : batch) {
                try {
                    RestStatement::Insert one;
                    one.columns = insert.columns;
                    one.rows = { row->body };
                    run(RestStatement(table, owner).insert(one, {}), &table, owner);
                    ++moved;
                } catch (const PostgrestError& e) {
                    setAsideRow(row->table, row->body, e.code + QStringLiteral(" ") + e.message);
                }
            }
        }
        batch.clear();
    };
    for (const OldRow& row : rows) {
        if (!m_schema.table(row.table)) {
            setAsideRow(row.table, row.body, QStringLiteral("no such table"));
            continue;
        }
        if (row.body.isEmpty() && row.raw.trimmed() != QLatin1String("{}")) {
            setAsideRow(row.table, QJsonObject { { QStringLiteral("unreadable"), row.raw } }, QStringLiteral("not a JSON object"));
            continue;
        }
        if (!batch.isEmpty() && (batch.first()->table != row.table || batch.first()->body.keys() != row.body.keys() || batch.size() >= 200))
            flush();
        batch << &row;
    }
    flush();
    m_db->exec("DROP TABLE rows");
    m_setAside.prepend(QStringLiteral("moved %1 rows of the first data format into tables").arg(moved));
}

// Makes `table` anew as the model has it now, with its rows read through the model's types.
void BackendDatabase::rebuild(const db::Table& table, const QString& storedTypes)
{
    const QJsonObject oldTypes = QJsonDocument::fromJson(storedTypes.toUtf8()).object();
    const QString fresh = table.name + QStringLiteral("__rebuilt");
    m_db->exec(utf8(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db::quoted(fresh))));
    m_db->exec(utf8(db::createTableStatement(table, fresh)));
    SQLite::Statement read(*m_db, utf8(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoted(table.name))));
    const int count = read.getColumnCount();
    while (read.executeStep()) {
        QJsonObject old;
        QStringList names;
        QList<db::SqlValue> values;
        QString problem;
        for (int i = 0; i < count; ++i) {
            const QString name = QString::fromUtf8(read.getColumnName(i));
            const db::SqlValue kept = valueOf(read.getColumn(i));
            const auto oldType = typeNamed(oldTypes.value(name).toString());
            old.insert(name, oldType ? db::toJson(*oldType, kept) : QJsonValue(QJsonValue::Null));
            const db::Column* now = table.column(name);
            if (!now) {
                if (!db::isNull(kept)) problem = QStringLiteral("the column %1 is gone").arg(name);
                continue;
            }
            names << db::quoted(name);
            if (oldType == now->type) {
                values << kept;
                continue;
            }
            try {
                values << db::fromJson(now->type, old.value(name));
            } catch (const PostgrestError& e) {
                problem = e.code + QStringLiteral(" ") + e.message;
            }
        }
        if (!problem.isEmpty()) {
            setAsideRow(table.name, old, problem);
            continue;
        }
        QStringList marks;
        for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
        SqlStatement insert;
        insert.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(db::quoted(fresh), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        insert.parameters = values;
        try {
            run(insert, &table, SqlCaller { SqlCaller::Role::Owner, std::nullopt });
        } catch (const PostgrestError& e) {
            setAsideRow(table.name, old, e.code + QStringLiteral(" ") + e.message);
        }
    }
    read.reset();
    m_db->exec(utf8(QStringLiteral("DROP TABLE %1").arg(db::quoted(table.name))));
    m_db->exec(utf8(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(db::quoted(fresh), db::quoted(table.name))));
    for (const QString& index : db::createIndexStatements(table)) m_db->exec(utf8(index));
}

// Rows whose reference points at no row: a reference the database clears when its row goes is
// cleared (the row kept as it was in "local_refused_rows" too), any other row is set aside.
void BackendDatabase::settleForeignKeys()
{
    for (int round = 0; round < 100; ++round) {
        struct Broken {
            QString table;
            qint64 rowid;
            int key;
        };
        QList<Broken> broken;
        {
            SQLite::Statement check(*m_db, "PRAGMA foreign_key_check");
            while (check.executeStep())
                broken.append(Broken { text(check.getColumn(0)), check.getColumn(1).getInt64(), check.getColumn(3).getInt() });
        }
        if (broken.isEmpty()) return;
        for (const Broken& b : broken) {
            const db::Table* table = m_schema.table(b.table);
            if (!table) continue;
            // The model's key with the columns SQLite numbers `key`.
            QStringList from;
            QString parent;
            {
                SQLite::Statement keys(*m_db, utf8(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(db::quoted(b.table))));
                while (keys.executeStep())
                    if (keys.getColumn(0).getInt() == b.key) {
                        parent = text(keys.getColumn(2));
                        from << text(keys.getColumn(3));
                    }
            }
            const db::ForeignKey* fk = nullptr;
            for (const db::ForeignKey& k : table->foreignKeys)
                if (k.refTable == parent && QSet<QString>(k.columns.begin(), k.columns.end()) == QSet<QString>(from.begin(), from.end()))
                    fk = &k;
            SqlStatement read;
            read.sql = QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(db::quoted(b.table));
            read.parameters << b.rowid;
            for (const db::Column& c : table->columns) read.columns.append({ c.name, c.type });
            const auto found = run(read);
            if (found.isEmpty()) continue;
            QJsonObject row;
            for (qsizetype i = 0; i < table->columns.size(); ++i)
                row.insert(table->columns.at(i).name, db::toJson(table->columns.at(i).type, found.first().at(i)));
            const QString missing = QStringLiteral("%1 (%2) points at no row of %3")
                                        .arg(fk ? fk->name : QStringLiteral("a foreign key"), from.join(QStringLiteral(", ")), parent);
            if (fk && fk->onDelete == db::ForeignKey::OnDelete::SetNull) {
                const QStringList cleared = fk->setNullColumns.isEmpty() ? fk->columns : fk->setNullColumns;
                QStringList sets;
                for (const QString& c : cleared) sets << db::quoted(c) + QStringLiteral(" = NULL");
                m_db->exec(utf8(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = %3").arg(db::quoted(b.table), sets.join(QStringLiteral(", "))).arg(b.rowid)));
                setAsideRow(b.table, row, missing + QStringLiteral("; the row is kept with ") + cleared.join(QStringLiteral(", ")) + QStringLiteral(" cleared"));
            } else {
                m_db->exec(utf8(QStringLiteral("DELETE FROM %1 WHERE rowid = %2").arg(db::quoted(b.table)).arg(b.rowid)));
                setAsideRow(b.table, row, missing);
            }
        }
    }
    throw std::runtime_error("the rows' references do not settle");
}

QList<QList<db::SqlValue>> BackendDatabase::run(const SqlStatement& statement, const db::Table* table, const SqlCaller& caller)
{
    try {
        // Requests send the same few statements over and over: each is prepared once.
        const std::string sql = utf8(statement.sql);
        auto& cached = m_statements[sql];
        if (!cached) {
            if (m_statements.size() > 256) {
                m_statements.clear();
                return run(statement, table, caller);
            }
            cached = std::make_unique<SQLite::Statement>(*m_db, sql);
        }
        SQLite::Statement& s = *cached;
        struct Reset {
            SQLite::Statement& s;
            ~Reset() { s.tryReset(); }
        } reset { s };
        for (qsizetype i = 0; i < statement.parameters.size(); ++i) bind(s, int(i + 1), statement.parameters.at(i));
        QList<QList<db::SqlValue>> rows;
        const int columns = int(statement.columns.size());
        while (s.executeStep()) {
            QList<db::SqlValue> row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i) row << valueOf(s.getColumn(i));
            rows << row;
        }
        return rows;
    } catch (const SQLite::Exception& e) {
        if (table && (e.getErrorCode() == SQLITE_CONSTRAINT)) throw constraintError(e, *table, statement, caller);
        throw std::runtime_error(e.what());
    }
}

PostgrestError BackendDatabase::constraintError(const SQLite::Exception& e, const db::Table& table, const SqlStatement& statement,
                                                const SqlCaller& caller)
{
    const QString message = QString::fromUtf8(e.getErrorStr());
    const QString what = QString::fromUtf8(e.what());
    switch (e.getExtendedErrorCode()) {
    case SQLITE_CONSTRAINT_NOTNULL: {
        const QString column = what.section(u'.', -1).trimmed();
        return PostgrestError(QStringLiteral("23502"),
                              QStringLiteral("null value in column \"%1\" of relation \"%2\" violates not-null constraint").arg(column, table.name));
    }
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE: {
        // "UNIQUE constraint failed: t.a, t.b": the key with those columns.
        QStringList columns;
        for (const QString& part : what.section(u':', 1).split(u',')) columns << part.section(u'.', -1).trimmed();
        columns.sort();
        QString name = table.primaryKeyName;
        QList<db::UniqueKey> keys = table.uniqueKeys;
        for (const db::Index& index : table.indexes) {
            if (!index.unique) continue;
            db::UniqueKey k { index.name, {} };
            for (const db::IndexColumn& c : index.columns) k.columns << c.column;
            keys << k;
        }
        for (db::UniqueKey k : keys) {
            k.columns.sort();
            if (k.columns == columns) name = k.name;
        }
        return PostgrestError(QStringLiteral("23505"), QStringLiteral("duplicate key value violates unique constraint \"%1\"").arg(name),
                              QStringLiteral("Key (%1) already exists.").arg(columns.join(QStringLiteral(", "))));
    }
    case SQLITE_CONSTRAINT_CHECK: {
        const QString name = what.section(u':', 1).trimmed();
        return PostgrestError(QStringLiteral("23514"),
                              QStringLiteral("new row for relation \"%1\" violates check constraint \"%2\"").arg(table.name, name));
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY: {
        // SQLite does not say which key: the first whose row the written values miss.
        for (const QHash<QString, db::SqlValue>& written : statement.written) {
            for (const db::ForeignKey& fk : table.foreignKeys) {
                SqlStatement probe;
                QStringList where;
                QStringList values;
                bool complete = true;
                for (qsizetype i = 0; i < fk.columns.size(); ++i) {
                    db::SqlValue v = written.value(fk.columns.at(i));
                    if (!written.contains(fk.columns.at(i)) && caller.user && fk.columns.at(i) == table.ownerColumnFor(caller.roleName(), db::Privilege::Select).value_or(QString()))
                        v = caller.user->toString(QUuid::WithoutBraces);
                    if (db::isNull(v)) complete = false;
                    where << db::quoted(fk.refColumns.at(i)) + QStringLiteral(" = ?");
                    probe.parameters << v;
                    values << db::toJson(table.column(fk.columns.at(i))->type, v).toVariant().toString();
                }
                if (!complete) continue;
                probe.sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(db::quoted(fk.refTable), where.join(QStringLiteral(" AND ")));
                probe.columns.append({ QStringLiteral("found"), db::Type { db::BaseType::Integer } });
                if (!run(probe).isEmpty()) continue;
                return PostgrestError(QStringLiteral("23503"),
                                      QStringLiteral("insert or update on table \"%1\" violates foreign key constraint \"%2\"").arg(table.name, fk.name),
                                      QStringLiteral("Key (%1)=(%2) is not present in table \"%3\".")
                                          .arg(fk.columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), fk.refTable));
            }
        }
        return PostgrestError(QStringLiteral("23503"),
                              QStringLiteral("update or delete on table \"%1\" violates a foreign key constraint").arg(table.name));
    }
    default:
        return PostgrestError(QStringLiteral("23000"), message);
    }
}

BackendDatabase::Transaction::Transaction(BackendDatabase& database)
    : m_database(database)
{
    m_database.m_db->exec("BEGIN IMMEDIATE");
    m_database.m_transactionTime = db::timestampText(m_database.m_now());
}

BackendDatabase::Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_database.m_db->exec("ROLLBACK");
        } catch (const SQLite::Exception&) {
            // Nothing was written that could stay.
        }
    }
    m_database.m_transactionTime.clear();
}

void BackendDatabase::Transaction::commit()
{
    try {
        m_database.m_db->exec("COMMIT");
    } catch (const SQLite::Exception& e) {
        throw std::runtime_error(e.what());
    }
    m_open = false;
    m_database.m_transactionTime.clear();
}

BackendDatabase::ChecksIgnored::ChecksIgnored(BackendDatabase& database, bool ignore)
    : m_database(database)
    , m_ignore(ignore)
{
    if (m_ignore) m_database.m_db->exec("PRAGMA ignore_check_constraints=ON");
}

BackendDatabase::ChecksIgnored::~ChecksIgnored()
{
    if (m_ignore) m_database.m_db->tryExec("PRAGMA ignore_check_constraints=OFF");
}

// --- accounts

std::optional<BackendDatabase::User> BackendDatabase::userByEmail(const QString& email)
{
    SQLite::Statement s(*m_db, "SELECT id, email, password_hash FROM users WHERE lower(email) = lower(?)");
    s.bind(1, utf8(email));
    if (!s.executeStep()) return std::nullopt;
    return User { QUuid(text(s.getColumn(0))), text(s.getColumn(1)), text(s.getColumn(2)) };
}

std::optional<BackendDatabase::User> BackendDatabase::user(const QUuid& id)
{
    SQLite::Statement s(*m_db, "SELECT id, email, password_hash FROM users WHERE id = ?");
    s.bind(1, utf8(id.toString(QUuid::WithoutBraces)));
    if (!s.executeStep()) return std::nullopt;
    return User { QUuid(text(s.getColumn(0))), text(s.getColumn(1)), text(s.getColumn(2)) };
}

void BackendDatabase::putUser(const User& user)
{
    SQLite::Statement s(*m_db, "INSERT OR REPLACE INTO users (id, email, password_hash) VALUES (?, ?, ?)");
    s.bind(1, utf8(user.id.toString(QUuid::WithoutBraces)));
    s.bind(2, utf8(user.email));
    s.bind(3, utf8(user.passwordHash));
    s.exec();
}

int BackendDatabase::userCount()
{
    return m_db->execAndGet("SELECT count(*) FROM users").getInt();
}

void BackendDatabase::putSession(const Session& session)
{
    SQLite::Statement s(*m_db, "INSERT OR REPLACE INTO sessions (id, user_id, refresh_token) VALUES (?, ?, ?)");
    s.bind(1, utf8(session.id));
    s.bind(2, utf8(session.user.toString(QUuid::WithoutBraces)));
    s.bind(3, utf8(session.refreshToken));
    s.exec();
}

std::optional<BackendDatabase::Session> BackendDatabase::sessionByRefreshToken(const QString& refreshToken)
{
    SQLite::Statement s(*m_db, "SELECT id, user_id, refresh_token FROM sessions WHERE refresh_token = ?");
    s.bind(1, utf8(refreshToken));
    if (!s.executeStep()) return std::nullopt;
    return Session { text(s.getColumn(0)), QUuid(text(s.getColumn(1))), text(s.getColumn(2)) };
}

QList<BackendDatabase::Session> BackendDatabase::sessionsOf(const QUuid& user)
{
    QList<Session> out;
    SQLite::Statement s(*m_db, "SELECT id, user_id, refresh_token FROM sessions WHERE user_id = ?");
    s.bind(1, utf8(user.toString(QUuid::WithoutBraces)));
    while (s.executeStep()) out.append(Session { text(s.getColumn(0)), QUuid(text(s.getColumn(1))), text(s.getColumn(2)) });
    return out;
}

void BackendDatabase::endSession(const QString& sessionId, const QString& reason)
{
    // Its access tokens go with it: an ended session lets nothing in from then on.
    SQLite::Transaction transaction(*m_db, SQLite::TransactionBehavior::IMMEDIATE);
    if (!reason.isEmpty()) {
        for (const char* sql : { "INSERT OR REPLACE INTO ended_sessions (token, user_id, reason) "
                                 "SELECT refresh_token, user_id, ? FROM sessions WHERE id = ?",
                                 "INSERT OR REPLACE INTO ended_sessions (token, user_id, reason) "
                                 "SELECT token, user_id, ? FROM access_tokens WHERE session_id = ?" }) {
            SQLite::Statement s(*m_db, sql);
            s.bind(1, utf8(reason));
            s.bind(2, utf8(sessionId));
            s.exec();
        }
    }
    for (const char* sql : { "DELETE FROM access_tokens WHERE session_id = ?", "DELETE FROM sessions WHERE id = ?" }) {
        SQLite::Statement s(*m_db, sql);
        s.bind(1, utf8(sessionId));
        s.exec();
    }
    transaction.commit();
}

std::optional<QString> BackendDatabase::endedReason(const QString& token)
{
    SQLite::Statement s(*m_db, "SELECT reason FROM ended_sessions WHERE token = ?");
    s.bind(1, utf8(token));
    if (!s.executeStep()) return std::nullopt;
    return text(s.getColumn(0));
}

void BackendDatabase::forgetEnded(const QUuid& user)
{
    SQLite::Statement s(*m_db, "DELETE FROM ended_sessions WHERE user_id = ?");
    s.bind(1, utf8(user.toString(QUuid::WithoutBraces)));
    s.exec();
}

void BackendDatabase::putAccessToken(const AccessToken& token)
{
    SQLite::Statement s(*m_db, "INSERT OR REPLACE INTO access_tokens (token, session_id, user_id, expires_at) VALUES (?, ?, ?, ?)");
    s.bind(1, utf8(token.token));
    s.bind(2, utf8(token.sessionId));
    s.bind(3, utf8(token.user.toString(QUuid::WithoutBraces)));
    s.bind(4, static_cast<int64_t>(token.expiresAt.toSecsSinceEpoch()));
    s.exec();
}

std::optional<BackendDatabase::AccessToken> BackendDatabase::accessToken(const QString& token)
{
    SQLite::Statement s(*m_db, "SELECT token, session_id, user_id, expires_at FROM access_tokens WHERE token = ?");
    s.bind(1, utf8(token));
    if (!s.executeStep()) return std::nullopt;
    return AccessToken { text(s.getColumn(0)), text(s.getColumn(1)), QUuid(text(s.getColumn(2))),
                         QDateTime::fromSecsSinceEpoch(s.getColumn(3).getInt64(), Qt::UTC) };
}

void BackendDatabase::expireAccessTokens(const QDateTime& at)
{
    SQLite::Statement s(*m_db, "UPDATE access_tokens SET expires_at = min(expires_at, ?)");
    s.bind(1, static_cast<int64_t>(at.toSecsSinceEpoch()));
    s.exec();
}

} // namespace corvel
