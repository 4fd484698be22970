#include "collect/LocalStore.h"

#include "collect/BlockRow.h"
#include "collect/ProjectMatcher.h"
#include "collect/Reclassification.h"
#include "collect/StoredTime.h"
#include "core/SafeFile.h"
#include "core/UuidText.h"
#include "projects/data/FocusProject.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStandardPaths>

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cmath>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel {

namespace {

struct Migration {
    const char* identifier;
    const char* sql;
};

// Applied once each, in this order; a file records which it has had.
constexpr Migration migrations[] = {
    {"v1_samples_and_blocks",
     "CREATE TABLE samples ("
     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
     " captured_at DATETIME NOT NULL,"
     " app_name TEXT NOT NULL,"
     " window_title TEXT,"
     " url TEXT,"
     " ocr_text TEXT,"
     " is_idle BOOLEAN NOT NULL DEFAULT 0);"
     "CREATE INDEX samples_on_captured_at ON samples(captured_at);"
     "CREATE TABLE pending_blocks ("
     " id TEXT NOT NULL PRIMARY KEY,"
     " started_at DATETIME NOT NULL,"
     " ended_at DATETIME NOT NULL,"
     " app_name TEXT NOT NULL,"
     " window_title TEXT,"
     " url TEXT,"
     " ocr_summary TEXT,"
     " project_id TEXT,"
     " source TEXT NOT NULL DEFAULT 'mac',"
     " created_at DATETIME NOT NULL,"
     " uploaded_at DATETIME);"
     "CREATE INDEX pending_blocks_on_started_at ON pending_blocks(started_at);"
     "CREATE INDEX pending_blocks_on_uploaded_at ON pending_blocks(uploaded_at);"},
    {"v2_live_labels",
     "ALTER TABLE pending_blocks ADD COLUMN activity_summary TEXT;"
     "ALTER TABLE pending_blocks ADD COLUMN activity_confidence DOUBLE;"},
    {"v3_inferred_project", "ALTER TABLE pending_blocks ADD COLUMN inferred_project_id TEXT;"},
    {"v4_window_key", "ALTER TABLE samples ADD COLUMN window_key TEXT;"},
    {"v5_pinned", "ALTER TABLE pending_blocks ADD COLUMN pinned BOOLEAN NOT NULL DEFAULT 0;"},
    {"v6_work_context",
     "ALTER TABLE samples ADD COLUMN work_context TEXT;"
     "ALTER TABLE pending_blocks ADD COLUMN work_context TEXT;"},
    {"v7_input_minutes",
     "ALTER TABLE samples ADD COLUMN had_input BOOLEAN NOT NULL DEFAULT 0;"
     "ALTER TABLE pending_blocks ADD COLUMN input_minutes TEXT;"},
    // Marks written in the same transaction as the rows they describe, so a kill between the
    // two cannot make the collector do the work again.
    {"v8_store_marks",
     "CREATE TABLE store_marks (name TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL);"},
    // Blocks the backend refuses for their data: kept here, never sent again.
    {"v9_refused_blocks",
     "ALTER TABLE pending_blocks ADD COLUMN refused_at DATETIME;"
     "ALTER TABLE pending_blocks ADD COLUMN refused_reason TEXT;"},
};

constexpr const char* compressedUntilMark = "lastCompressedAt";

void migrate(SQLite::Database& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS schema_migrations (identifier TEXT NOT NULL PRIMARY KEY)");
    QSet<QByteArray> applied;
    SQLite::Statement query(db, "SELECT identifier FROM schema_migrations");
    while (query.executeStep())
        applied.insert(QByteArray(query.getColumn(0).getText()));
    for (const Migration& migration : migrations) {
        if (applied.contains(migration.identifier))
            continue;
        // The change and its record commit together, so a failed step is retried whole.
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        db.exec(migration.sql);
        SQLite::Statement record(db, "INSERT INTO schema_migrations (identifier) VALUES (?)");
        record.bind(1, migration.identifier);
        record.exec();
        transaction.commit();
    }
}

// Statements join these with QByteArray: GCC 12 reports a false array-bounds fault on the same
// std::string concatenation once it is inlined at -O2.
constexpr const char* sampleColumns =
    "id, captured_at, app_name, window_title, url, ocr_text, is_idle, had_input, window_key, work_context";

constexpr const char* blockColumns =
    "id, started_at, ended_at, app_name, window_title, url, ocr_summary, project_id, source, created_at,"
    " uploaded_at, activity_summary, activity_confidence, inferred_project_id, pinned, work_context, input_minutes";

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

void bindText(SQLite::Statement& statement, int index, const QString& text)
{
    statement.bind(index, utf8(text));
}

void bindText(SQLite::Statement& statement, int index, const std::optional<QString>& text)
{
    if (text)
        bindText(statement, index, *text);
    else
        statement.bind(index);
}

void bindTime(SQLite::Statement& statement, int index, const QDateTime& time)
{
    bindText(statement, index, storedTimeText(time));
}

void bindTime(SQLite::Statement& statement, int index, const std::optional<QDateTime>& time)
{
    if (time)
        bindTime(statement, index, *time);
    else
        statement.bind(index);
}

[[noreturn]] void undecodable(const SQLite::Column& column)
{
    throw LocalStoreError(LocalStoreError::Kind::Decoding,
                          QStringLiteral("unreadable value in column %1").arg(QString::fromUtf8(column.getName())));
}

QString columnText(const SQLite::Column& column)
{
    return QString::fromUtf8(static_cast<const char*>(column.getBlob()), column.getBytes());
}

QString requiredColumnText(const SQLite::Column& column)
{
    if (!column.isText())
        undecodable(column);
    return columnText(column);
}

std::optional<QString> optionalColumnText(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    if (!column.isText())
        undecodable(column);
    return columnText(column);
}

QDateTime requiredTime(const SQLite::Column& column)
{
    const std::optional<QDateTime> time = parseStoredTime(requiredColumnText(column));
    if (!time)
        undecodable(column);
    return *time;
}

std::optional<QDateTime> optionalTime(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    return requiredTime(column);
}

bool requiredBool(const SQLite::Column& column)
{
    if (!column.isInteger())
        undecodable(column);
    return column.getInt64() != 0;
}

std::optional<double> optionalDouble(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    if (!column.isFloat() && !column.isInteger())
        undecodable(column);
    return column.getDouble();
}

Sample readSample(const SQLite::Statement& row)
{
    Sample sample;
    sample.id = row.getColumn(0).getInt64();
    sample.capturedAt = requiredTime(row.getColumn(1));
    sample.appName = requiredColumnText(row.getColumn(2));
    sample.windowTitle = optionalColumnText(row.getColumn(3));
    sample.url = optionalColumnText(row.getColumn(4));
    sample.ocrText = optionalColumnText(row.getColumn(5));
    sample.isIdle = requiredBool(row.getColumn(6));
    sample.hadInput = requiredBool(row.getColumn(7));
    sample.windowKey = optionalColumnText(row.getColumn(8));
    sample.workContext = optionalColumnText(row.getColumn(9));
    return sample;
}

BlockRow readBlockRow(const SQLite::Statement& row)
{
    BlockRow block;
    block.id = requiredColumnText(row.getColumn(0));
    block.startedAt = requiredTime(row.getColumn(1));
    block.endedAt = requiredTime(row.getColumn(2));
    block.appName = requiredColumnText(row.getColumn(3));
    block.windowTitle = optionalColumnText(row.getColumn(4));
    block.url = optionalColumnText(row.getColumn(5));
    block.ocrSummary = optionalColumnText(row.getColumn(6));
    block.projectId = optionalColumnText(row.getColumn(7));
    block.source = requiredColumnText(row.getColumn(8));
    block.createdAt = requiredTime(row.getColumn(9));
    block.uploadedAt = optionalTime(row.getColumn(10));
    block.activitySummary = optionalColumnText(row.getColumn(11));
    block.activityConfidence = optionalDouble(row.getColumn(12));
    block.inferredProjectId = optionalColumnText(row.getColumn(13));
    block.pinned = requiredBool(row.getColumn(14));
    block.workContext = optionalColumnText(row.getColumn(15));
    block.inputMinutes = optionalColumnText(row.getColumn(16));
    return block;
}

QList<ActivityBlock> readBlocks(SQLite::Statement& query)
{
    QList<ActivityBlock> blocks;
    while (query.executeStep())
        blocks.append(readBlockRow(query).activityBlock());
    return blocks;
}

// Matches the 36-character UUID form in either case, so the pending read can skip other ids
// without giving up its index or its limit.
std::string uuidGlob()
{
    std::string glob;
    for (int i = 0; i < 36; ++i)
        glob += (i == 8 || i == 13 || i == 18 || i == 23) ? "-" : "[0-9A-Fa-f]";
    return glob;
}

void setProjectColumn(SQLite::Database& db, const char* column, const QHash<QUuid, QUuid>& assignments)
{
    SQLite::Statement update(db, (QByteArray("UPDATE pending_blocks SET ") + column + " = ? WHERE id = ?").constData());
    for (auto it = assignments.cbegin(); it != assignments.cend(); ++it) {
        bindText(update, 1, canonicalUuidText(it.value()));
        bindText(update, 2, canonicalUuidText(it.key()));
        update.exec();
        update.reset();
    }
}

} // namespace

QString LocalStore::defaultDatabasePath()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty()) return {};
    return QDir(dataHome).filePath(QStringLiteral("CorvelFocus/focus.sqlite"));
}

QUrl LocalStore::defaultDatabaseURL()
{
    const QString path = defaultDatabasePath();
    if (path.isEmpty())
        throw LocalStoreError(LocalStoreError::Kind::Folder, QStringLiteral("no data location"));
    const QString folder = QFileInfo(path).path();
    // Window titles, addresses and screen text are for this user's eyes only.
    if (const SafeFileResult made = SafeFile::makePrivateFolder(folder); !made.ok())
        throw LocalStoreError(LocalStoreError::Kind::Folder,
                              QStringLiteral("cannot create %1: %2").arg(folder, made.reason()));
    return QUrl::fromLocalFile(path);
}

QStringList LocalStore::migrationIdentifiers()
{
    QStringList identifiers;
    for (const Migration& migration : migrations)
        identifiers << QString::fromLatin1(migration.identifier);
    return identifiers;
}

// SQLite creates the store with the process's umask and gives its -wal and -shm files the
// store's mode, so the store is made owner-only before SQLite touches it.
static void makeStorePrivate(const QString& path)
{
    if (path == QLatin1String(":memory:") || path.isEmpty()) return;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return; // SQLite's own open reports why
    ::fchmod(fd, 0600);
    ::close(fd);
    for (const char* suffix : {"-wal", "-shm"})
        ::chmod((native + suffix).constData(), 0600);
}

static std::unique_ptr<SQLite::Database> openDatabase(const QString& path)
{
    makeStorePrivate(path);
    try {
        auto db = std::make_unique<SQLite::Database>(utf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db->exec("PRAGMA foreign_keys = ON");
        // A commit in write-ahead mode without a sync per commit still survives a crash of the
        // program whole; a power cut can lose only the last few commits, never corrupt the file.
        // A sync per sample would cost milliseconds on a busy disk every 30 s.
        if (path != QLatin1String(":memory:"))
            db->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
        // A file can be damaged behind a good header: it opens, then every write fails.
        SQLite::Statement check(*db, "PRAGMA quick_check");
        const QString verdict = check.executeStep() ? QString::fromUtf8(check.getColumn(0).getText()) : QString();
        if (verdict != QLatin1String("ok"))
            throw LocalStoreError(LocalStoreError::Kind::Open, QStringLiteral("quick_check: ") + verdict, SQLITE_CORRUPT);
        migrate(*db);
        return db;
    } catch (const SQLite::Exception& e) {
        throw LocalStoreError(LocalStoreError::Kind::Open, QString::fromUtf8(e.what()), e.getExtendedErrorCode());
    }
}

// A damaged store is moved aside with its journal files, for a person to look at, and a fresh
// one starts; a store that cannot be opened for another reason is reported as before.
static std::unique_ptr<SQLite::Database> openCheckedDatabase(const QString& path, QString& movedTo)
{
    try {
        return openDatabase(path);
    } catch (const LocalStoreError& e) {
        const int primary = e.sqliteCode() & 0xff;
        if (path == QLatin1String(":memory:") || (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB))
            throw;
    }
    const QString aside = path + QStringLiteral(".damaged-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    if (!QFile::rename(path, aside))
        throw LocalStoreError(LocalStoreError::Kind::Open, QStringLiteral("cannot move the damaged store aside"));
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFile::exists(path + suffix)) QFile::rename(path + suffix, aside + suffix);
    movedTo = aside;
    return openDatabase(path);
}

LocalStore::LocalStore(const QString& path, Clock& clock)
    : m_clock(clock)
    , m_queue(openCheckedDatabase(path, m_damagedStoreMovedTo))
{
}

void LocalStore::insertSample(Sample& sample)
{
    sample.id = m_queue.write([&](SQLite::Database& db) {
        SQLite::Statement insert(db, (QByteArray("INSERT INTO samples (") + sampleColumns
                                         + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").constData());
        if (sample.id)
            insert.bind(1, static_cast<int64_t>(*sample.id));
        else
            insert.bind(1);
        bindTime(insert, 2, sample.capturedAt);
        bindText(insert, 3, sample.appName);
        bindText(insert, 4, sample.windowTitle);
        bindText(insert, 5, sample.url);
        bindText(insert, 6, sample.ocrText);
        insert.bind(7, sample.isIdle ? 1 : 0);
        insert.bind(8, sample.hadInput ? 1 : 0);
        bindText(insert, 9, sample.windowKey);
        bindText(insert, 10, sample.workContext);
        insert.exec();
        return static_cast<qint64>(db.getLastInsertRowid());
    });
}

void LocalStore::setSampleScreenText(qint64 sampleId, const QString& text)
{
    m_queue.write([&](SQLite::Database& db) {
        SQLite::Statement update(db, "UPDATE samples SET ocr_text = ? WHERE id = ?");
        bindText(update, 1, text);
        update.bind(2, static_cast<int64_t>(sampleId));
        update.exec();
    });
}

QList<Sample> LocalStore::samples(const QDateTime& from, const QDateTime& to)
{
    return m_queue.read([&](SQLite::Database& db) {
        SQLite::Statement query(db, (QByteArray("SELECT ") + sampleColumns
                                        + " FROM samples WHERE captured_at >= ? AND captured_at < ?"
                                          " ORDER BY captured_at ASC, id ASC").constData());
        bindTime(query, 1, from);
        bindTime(query, 2, to);
        QList<Sample> samples;
        while (query.executeStep())
            samples.append(readSample(query));
        return samples;
    });
}

void LocalStore::saveBlocks(const QList<ActivityBlock>& blocks, std::optional<QDateTime> compressedUntil)
{
    m_queue.write([&](SQLite::Database& db) {
        if (compressedUntil) {
            SQLite::Statement mark(db, "INSERT INTO store_marks (name, value) VALUES (?, ?)"
                                       " ON CONFLICT(name) DO UPDATE SET value = excluded.value");
            mark.bind(1, compressedUntilMark);
            bindTime(mark, 2, *compressedUntil);
            mark.exec();
        }
        SQLite::Statement upsert(
            db, (QByteArray("INSERT INTO pending_blocks (") + blockColumns
                    + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                      " ON CONFLICT(id) DO UPDATE SET started_at = excluded.started_at,"
                      " ended_at = excluded.ended_at, app_name = excluded.app_name,"
                      " window_title = excluded.window_title, url = excluded.url,"
                      " ocr_summary = excluded.ocr_summary, project_id = excluded.project_id,"
                      " source = excluded.source, created_at = excluded.created_at,"
                      " uploaded_at = excluded.uploaded_at, activity_summary = excluded.activity_summary,"
                      " activity_confidence = excluded.activity_confidence,"
                      " inferred_project_id = excluded.inferred_project_id, pinned = excluded.pinned,"
                      " work_context = excluded.work_context, input_minutes = excluded.input_minutes").constData());
        for (const ActivityBlock& block : blocks) {
            const BlockRow row(block, m_clock.now(), std::nullopt);
            bindText(upsert, 1, row.id);
            bindTime(upsert, 2, row.startedAt);
            bindTime(upsert, 3, row.endedAt);
            bindText(upsert, 4, row.appName);
            bindText(upsert, 5, row.windowTitle);
            bindText(upsert, 6, row.url);
            bindText(upsert, 7, row.ocrSummary);
            bindText(upsert, 8, row.projectId);
            bindText(upsert, 9, row.source);
            bindTime(upsert, 10, row.createdAt);
            bindTime(upsert, 11, row.uploadedAt);
            bindText(upsert, 12, row.activitySummary);
            if (row.activityConfidence)
                upsert.bind(13, *row.activityConfidence);
            else
                upsert.bind(13);
            bindText(upsert, 14, row.inferredProjectId);
            upsert.bind(15, row.pinned ? 1 : 0);
            bindText(upsert, 16, row.workContext);
            bindText(upsert, 17, row.inputMinutes);
            upsert.exec();
            upsert.reset();
        }
    });
}

std::optional<QDateTime> LocalStore::compressedUntil()
{
    return m_queue.read([&](SQLite::Database& db) -> std::optional<QDateTime> {
        SQLite::Statement query(db, "SELECT value FROM store_marks WHERE name = ?");
        query.bind(1, compressedUntilMark);
        if (!query.executeStep()) return std::nullopt;
        return requiredTime(query.getColumn(0));
    });
}

void LocalStore::setAside(const QList<QUuid>& ids, const QString& reason, const QDateTime& at)
{
    if (ids.isEmpty())
        return;
    QJsonArray texts;
    for (const QUuid& id : ids)
        texts.append(canonicalUuidText(id));
    m_queue.write([&](SQLite::Database& db) {
        SQLite::Statement update(db, "UPDATE pending_blocks SET refused_at = ?, refused_reason = ?"
                                     " WHERE id IN (SELECT value FROM json_each(?)) AND uploaded_at IS NULL");
        bindTime(update, 1, at);
        bindText(update, 2, reason);
        update.bind(3, QJsonDocument(texts).toJson(QJsonDocument::Compact).toStdString());
        update.exec();
    });
}

int LocalStore::setAsideCount()
{
    return m_queue.read([&](SQLite::Database& db) {
        SQLite::Statement query(db, "SELECT COUNT(*) FROM pending_blocks WHERE refused_at IS NOT NULL");
        query.executeStep();
        return query.getColumn(0).getInt();
    });
}

QList<ActivityBlock> LocalStore::pendingBlocks()
{
    return m_queue.read([&](SQLite::Database& db) {
        SQLite::Statement query(db, (QByteArray("SELECT ") + blockColumns
                                        + " FROM pending_blocks WHERE uploaded_at IS NULL AND refused_at IS NULL AND id GLOB ?"
                                          " ORDER BY started_at ASC LIMIT ?").constData());
        query.bind(1, uuidGlob());
        query.bind(2, pendingLimit);
        return readBlocks(query);
    });
}

void LocalStore::markUploaded(const QList<QUuid>& ids, const QDateTime& at)
{
    if (ids.isEmpty())
        return;
    QJsonArray texts;
    for (const QUuid& id : ids)
        texts.append(canonicalUuidText(id));
    m_queue.write([&](SQLite::Database& db) {
        SQLite::Statement update(db, "UPDATE pending_blocks SET uploaded_at = ?"
                                     " WHERE id IN (SELECT value FROM json_each(?))");
        bindTime(update, 1, at);
        update.bind(2, QJsonDocument(texts).toJson(QJsonDocument::Compact).toStdString());
        update.exec();
    });
}

QList<ActivityBlock> LocalStore::blocks(const QDateTime& on, const QTimeZone& zone)
{
    const QDate day = on.toTimeZone(zone).date();
    const QDateTime start = day.startOfDay(zone);
    QDateTime end = day.addDays(1).startOfDay(zone);
    if (!end.isValid())
        end = start.addSecs(86'400);
    return m_queue.read([&](SQLite::Database& db) {
        SQLite::Statement query(db, (QByteArray("SELECT ") + blockColumns
                                        + " FROM pending_blocks WHERE started_at >= ? AND started_at < ?"
                                          " ORDER BY started_at ASC").constData());
        bindTime(query, 1, start);
        bindTime(query, 2, end);
        return readBlocks(query);
    });
}

QList<QDate> LocalStore::recordedDays(const QDateTime& since, const QTimeZone& zone)
{
    const QList<QDateTime> starts = m_queue.read([&](SQLite::Database& db) {
        SQLite::Statement query(db, "SELECT started_at FROM pending_blocks WHERE started_at >= ? ORDER BY started_at ASC");
        bindTime(query, 1, since);
        QList<QDateTime> out;
        while (query.executeStep())
            out.append(requiredTime(query.getColumn(0)));
        return out;
    });
    QList<QDate> days;
    for (const QDateTime& start : starts) {
        const QDate day = start.toTimeZone(zone).date();
        if (days.isEmpty() || days.last() != day) days.append(day);
    }
    return days;
}

void LocalStore::applyLiveLabels(const QList<LiveLabel>& labels)
{
    m_queue.write([&](SQLite::Database& db) {
        SQLite::Statement update(db, "UPDATE pending_blocks SET activity_summary = ?, activity_confidence = ?,"
                                     " inferred_project_id = ? WHERE id = ?");
        for (const LiveLabel& label : labels) {
            bindText(update, 1, label.summary);
            update.bind(2, label.confidence);
            bindText(update, 3, label.projectId ? std::optional(canonicalUuidText(*label.projectId)) : std::nullopt);
            bindText(update, 4, canonicalUuidText(label.id));
            update.exec();
            update.reset();
        }
    });
}

LocalStore::PurgeCounts LocalStore::purge(const QDateTime& now, int days)
{
    const QDateTime cutoff = now.addMSecs(std::llround(double(days) * -86'400'000.0));
    PurgeCounts counts;
    counts.samples = m_queue.write([&](SQLite::Database& db) {
        SQLite::Statement remove(db, "DELETE FROM samples WHERE captured_at < ?");
        bindTime(remove, 1, cutoff);
        return qint64(remove.exec());
    });
    counts.blocks = m_queue.write([&](SQLite::Database& db) {
        SQLite::Statement remove(db, "DELETE FROM pending_blocks WHERE uploaded_at IS NOT NULL AND started_at < ?");
        bindTime(remove, 1, cutoff);
        return qint64(remove.exec());
    });
    return counts;
}

void LocalStore::reclassifyBlocks(const QList<FocusProject>& projects, const QTimeZone& zone)
{
    const QList<ActivityBlock> unassigned = m_queue.read([&](SQLite::Database& db) {
        SQLite::Statement query(db, (QByteArray("SELECT ") + blockColumns
                                        + " FROM pending_blocks WHERE project_id IS NULL ORDER BY started_at ASC").constData());
        return readBlocks(query);
    });
    QHash<QUuid, QUuid> direct;
    for (const ActivityBlock& block : unassigned) {
        if (const std::optional<QUuid> project = bestProjectMatch(block, projects))
            direct.insert(block.id, *project);
    }

    QList<ActivityBlock> today = blocks(m_clock.now(), zone);
    for (ActivityBlock& block : today) {
        if (const auto it = direct.constFind(block.id); it != direct.cend())
            block.projectId = it.value();
    }
    const QHash<QUuid, QUuid> inferred = inferNeighbourProjects(today, 900);

    if (!direct.isEmpty())
        m_queue.write([&](SQLite::Database& db) { setProjectColumn(db, "project_id", direct); });
    if (!inferred.isEmpty())
        m_queue.write([&](SQLite::Database& db) { setProjectColumn(db, "inferred_project_id", inferred); });
}

} // namespace corvel
