#include "BlockFixtures.h"

#include "collect/BlockRow.h"
#include "collect/LocalStore.h"
#include "collect/StoredTime.h"
#include "core/UuidText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvel;
using namespace corvel::test;

namespace {

QStringList columnsOf(LocalStore& store, const char* table)
{
    return store.dbQueue().read([&](SQLite::Database& db) {
        SQLite::Statement query(db, std::string("PRAGMA table_info(") + table + ")");
        QStringList names;
        while (query.executeStep())
            names << QString::fromUtf8(query.getColumn(1).getText());
        return names;
    });
}

QStringList textColumn(LocalStore& store, const std::string& sql)
{
    return store.dbQueue().read([&](SQLite::Database& db) {
        SQLite::Statement query(db, sql);
        QStringList values;
        while (query.executeStep())
            values << (query.getColumn(0).isNull() ? QStringLiteral("NULL") : QString::fromUtf8(query.getColumn(0).getText()));
        return values;
    });
}

void exec(LocalStore& store, const std::string& sql)
{
    store.dbQueue().write([&](SQLite::Database& db) { db.exec(sql); });
}

int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class LocalStoreTest : public ::testing::Test {
protected:
    ManualClock clock{utc(12, 0)};
    LocalStore store{QStringLiteral(":memory:"), clock};
};

} // namespace

TEST_F(LocalStoreTest, NewDatabase_HasTheFinalSchemaAndColumnDefaults)
{
    EXPECT_EQ(textColumn(store, "SELECT identifier FROM schema_migrations ORDER BY rowid"),
              LocalStore::migrationIdentifiers());
    EXPECT_EQ(LocalStore::migrationIdentifiers(),
              (QStringList{"v1_samples_and_blocks", "v2_live_labels", "v3_inferred_project", "v4_window_key",
                           "v5_pinned", "v6_work_context", "v7_input_minutes", "v8_store_marks",
                           "v9_refused_blocks"}));
    EXPECT_EQ(columnsOf(store, "samples"),
              (QStringList{"id", "captured_at", "app_name", "window_title", "url", "ocr_text", "is_idle",
                           "window_key", "work_context", "had_input"}));
    EXPECT_EQ(columnsOf(store, "pending_blocks"),
              (QStringList{"id", "started_at", "ended_at", "app_name", "window_title", "url", "ocr_summary",
                           "project_id", "source", "created_at", "uploaded_at", "activity_summary",
                           "activity_confidence", "inferred_project_id", "pinned", "work_context", "input_minutes",
                           "refused_at", "refused_reason"}));
    EXPECT_EQ(columnsOf(store, "store_marks"), (QStringList{"name", "value"}));
    EXPECT_EQ(textColumn(store, "SELECT name || ':' || tbl_name FROM sqlite_master WHERE type = 'index'"
                                " AND name NOT LIKE 'sqlite_%' ORDER BY name"),
              (QStringList{"pending_blocks_on_started_at:pending_blocks", "pending_blocks_on_uploaded_at:pending_blocks",
                           "samples_on_captured_at:samples"}));

    exec(store, "INSERT INTO pending_blocks (id, started_at, ended_at, app_name, created_at)"
                " VALUES ('x', 'a', 'b', 'c', 'd')");
    exec(store, "INSERT INTO samples (captured_at, app_name) VALUES ('a', 'b')");
    EXPECT_EQ(textColumn(store, "SELECT source || pinned FROM pending_blocks"), QStringList{"mac0"});
    EXPECT_EQ(textColumn(store, "SELECT is_idle || had_input FROM samples"), QStringList{"00"});

    LocalStore other(QStringLiteral(":memory:"), clock);
    EXPECT_EQ(textColumn(other, "SELECT count(*) FROM pending_blocks"), QStringList{"0"});
}

TEST(LocalStoreFile, DefaultPath_MakesTheFolderAndKeepsItsContent)
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                               .filePath(QStringLiteral("CorvelFocus"));
    QDir(folder).removeRecursively();
    const QUrl url = LocalStore::defaultDatabaseURL();
    EXPECT_EQ(url.toLocalFile(), QDir(folder).filePath(QStringLiteral("focus.sqlite")));
    ASSERT_TRUE(QDir(folder).exists());
    EXPECT_EQ(modeOf(folder), 0700);

    QFile keep(QDir(folder).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("x");
    keep.close();
    EXPECT_EQ(LocalStore::defaultDatabaseURL(), url);
    EXPECT_TRUE(keep.exists());
    QDir(folder).removeRecursively();
}

// Window titles, addresses and screen text must not be readable by other local users.
TEST(LocalStoreFile, StoreAndItsJournalFiles_AreOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("focus.sqlite"));
    ManualClock clock{utc(12, 0)};
    {
        LocalStore store(path, clock);
        Sample s = sample(utc(9, 0));
        store.insertSample(s);
        EXPECT_EQ(modeOf(path), 0600);
        EXPECT_EQ(modeOf(path + QStringLiteral("-wal")), 0600);
        EXPECT_EQ(modeOf(path + QStringLiteral("-shm")), 0600);
    }
    // A store an older version left open is closed at the next start.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    LocalStore reopened(path, clock);
    EXPECT_EQ(modeOf(path), 0600);
}

// A file damaged behind a good header once opened silently, and then every sample failed to save.
TEST(LocalStoreFile, DamagedFile_IsMovedAsideAndAFreshStoreStarts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("focus.sqlite"));
    ManualClock clock{utc(12, 0)};
    writeDamagedStore(path);
    const QByteArray damaged = fileHash(path);

    LocalStore reopened(path, clock);
    const QString aside = reopened.damagedStoreMovedTo();
    ASSERT_TRUE(aside.startsWith(path + QStringLiteral(".damaged-"))) << aside.toStdString();
    EXPECT_EQ(fileHash(aside), damaged);
    EXPECT_TRUE(reopened.samples(utc(0, 0), utc(23, 0)).isEmpty());
    Sample fresh = sample(utc(11, 0));
    EXPECT_NO_THROW(reopened.insertSample(fresh));
    EXPECT_EQ(reopened.samples(utc(0, 0), utc(23, 0)).size(), 1);
    EXPECT_EQ(modeOf(path), 0600);

    // A sound store is left where it is.
    LocalStore again(dir.filePath(QStringLiteral("other.sqlite")), clock);
    EXPECT_TRUE(again.damagedStoreMovedTo().isEmpty());
}

TEST(LocalStoreFile, UpToDateFile_ReopensUnchangedWithItsRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("focus.sqlite"));
    ManualClock clock{utc(12, 0)};
    {
        LocalStore store(path, clock);
        Sample s = sample(utc(9, 0));
        store.insertSample(s);
        store.saveBlocks({block(utc(9, 0), utc(9, 5))});
    }
    const QByteArray before = fileHash(path);
    LocalStore reopened(path, clock);
    EXPECT_EQ(fileHash(path), before);
    EXPECT_EQ(reopened.samples(utc(0, 0), utc(23, 0)).size(), 1);
    EXPECT_EQ(reopened.pendingBlocks().size(), 1);
}

TEST(LocalStoreFile, FileAtMigrationFour_UpgradesWithDefaults)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("focus.sqlite")).toStdString();
    {
        // The schema as the program left it after its fourth migration.
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE schema_migrations (identifier TEXT NOT NULL PRIMARY KEY);"
                "INSERT INTO schema_migrations VALUES ('v1_samples_and_blocks'), ('v2_live_labels'),"
                " ('v3_inferred_project'), ('v4_window_key');"
                "CREATE TABLE samples (id INTEGER PRIMARY KEY AUTOINCREMENT, captured_at DATETIME NOT NULL,"
                " app_name TEXT NOT NULL, window_title TEXT, url TEXT, ocr_text TEXT,"
                " is_idle BOOLEAN NOT NULL DEFAULT 0, window_key TEXT);"
                "CREATE INDEX samples_on_captured_at ON samples(captured_at);"
                "CREATE TABLE pending_blocks (id TEXT NOT NULL PRIMARY KEY, started_at DATETIME NOT NULL,"
                " ended_at DATETIME NOT NULL, app_name TEXT NOT NULL, window_title TEXT, url TEXT,"
                " ocr_summary TEXT, project_id TEXT, source TEXT NOT NULL DEFAULT 'mac',"
                " created_at DATETIME NOT NULL, uploaded_at DATETIME, activity_summary TEXT,"
                " activity_confidence DOUBLE, inferred_project_id TEXT);"
                "CREATE INDEX pending_blocks_on_started_at ON pending_blocks(started_at);"
                "CREATE INDEX pending_blocks_on_uploaded_at ON pending_blocks(uploaded_at);"
                "INSERT INTO samples (captured_at, app_name, window_key) VALUES"
                " ('2026-03-02 09:00:00.000', 'Xcode', 'k1');"
                "INSERT INTO pending_blocks (id, started_at, ended_at, app_name, created_at, activity_summary) VALUES"
                " ('0F8FAD5B-D9CB-469F-A165-70867728950E', '2026-03-02 09:00:00.000', '2026-03-02 09:05:00.000',"
                " 'Xcode', '2026-03-02 09:06:00.000', '코딩');");
    }
    ManualClock clock{utc(12, 0)};
    LocalStore store(QString::fromStdString(path), clock);
    EXPECT_EQ(textColumn(store, "SELECT identifier FROM schema_migrations ORDER BY rowid"),
              LocalStore::migrationIdentifiers());
    EXPECT_EQ(columnsOf(store, "samples").last(), QStringLiteral("had_input"));
    EXPECT_EQ(columnsOf(store, "pending_blocks").last(), QStringLiteral("refused_reason"));
    EXPECT_TRUE(columnsOf(store, "pending_blocks").contains(QStringLiteral("input_minutes")));

    const QList<Sample> samples = store.samples(utc(0, 0), utc(23, 0));
    ASSERT_EQ(samples.size(), 1);
    EXPECT_FALSE(samples[0].hadInput);
    EXPECT_FALSE(samples[0].workContext);
    EXPECT_EQ(samples[0].windowKey, QStringLiteral("k1"));
    const QList<ActivityBlock> pending = store.pendingBlocks();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_FALSE(pending[0].pinned);
    EXPECT_FALSE(pending[0].workContext);
    EXPECT_FALSE(pending[0].inputMinutes);
    EXPECT_EQ(pending[0].activitySummary, QStringLiteral("코딩"));
}

TEST(LocalStoreFile, KilledWriter_LeavesEveryCommittedRowAndNoHalfWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("focus.sqlite"));
    { LocalStore create(path); }

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child dies without closing anything, in the middle of its second write.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO samples (captured_at, app_name) VALUES ('2026-03-02 09:00:00.000', 'committed')");
        db.exec("BEGIN IMMEDIATE; INSERT INTO samples (captured_at, app_name)"
                " VALUES ('2026-03-02 09:00:30.000', 'lost')");
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));

    LocalStore reopened(path);
    const QList<Sample> samples = reopened.samples(utc(0, 0), utc(23, 0));
    ASSERT_EQ(samples.size(), 1);
    EXPECT_EQ(samples[0].appName, QStringLiteral("committed"));
    Sample next = sample(utc(9, 1));
    reopened.insertSample(next);
    EXPECT_EQ(reopened.samples(utc(0, 0), utc(23, 0)).size(), 2);
}

TEST_F(LocalStoreTest, Samples_RoundTripRangeAndRowIds)
{
    Sample bare = sample(utc(9, 0, 0, 7));
    store.insertSample(bare);
    ASSERT_TRUE(bare.id);
    EXPECT_EQ(textColumn(store, "SELECT coalesce(window_title, url, ocr_text, window_key, work_context, 'NULL')"
                                " || captured_at FROM samples"),
              QStringList{"NULL2026-03-02 09:00:00.007"});

    Sample full = sample(utc(9, 1));
    full.windowTitle = QStringLiteral("main.cpp");
    full.url = QStringLiteral("https://example.com");
    full.ocrText = QStringLiteral("텍스트");
    full.isIdle = true;
    full.hadInput = true;
    full.windowKey = QStringLiteral("0,0,800,600");
    full.workContext = QStringLiteral("claude:/src");
    store.insertSample(full);
    Sample sameTime = sample(utc(9, 1), QStringLiteral("Later"));
    store.insertSample(sameTime);
    Sample atEnd = sample(utc(9, 2));
    store.insertSample(atEnd);

    EXPECT_GT(*full.id, *bare.id);
    const QList<Sample> read = store.samples(utc(9, 0, 0, 7), utc(9, 2));
    EXPECT_EQ(read, (QList<Sample>{bare, full, sameTime}));

    // Row ids are never reused after deletion.
    store.purge(utc(9, 5).addDays(30), 30);
    Sample after = sample(utc(9, 3));
    store.insertSample(after);
    EXPECT_GT(*after.id, *atEnd.id);
}

TEST_F(LocalStoreTest, Blocks_RoundTripEveryStoredField)
{
    ActivityBlock full = block(utc(9, 0, 0, 250), utc(9, 5));
    full.userId = QUuid::createUuid();
    full.windowTitle = QStringLiteral("a | b");
    full.url = QStringLiteral("https://example.com");
    full.ocrSummary = QStringLiteral("줄");
    full.projectId = QUuid::createUuid();
    full.activitySummary = QStringLiteral("코딩");
    full.activityConfidence = 0.75;
    full.inferredProjectId = QUuid::createUuid();
    full.pinned = true;
    full.workContext = QStringLiteral("claude:/src");
    full.deviceId = QStringLiteral("mac-0123456789abcdef");
    full.deviceName = QStringLiteral("작업용");
    full.inputMinutes = QList<qint64>{29'541'000, 29'541'002};
    ActivityBlock created = block(utc(10, 0), utc(10, 1));
    created.createdAt = utc(10, 2);
    created.inputMinutes = QList<qint64>{};

    store.saveBlocks({full, created});
    EXPECT_EQ(textColumn(store, "SELECT coalesce(input_minutes, 'NULL') FROM pending_blocks ORDER BY started_at"),
              (QStringList{"29541000,29541002", ""}));

    ActivityBlock expected = full;
    expected.userId.reset();
    expected.deviceId.reset();
    expected.deviceName.reset();
    expected.createdAt = clock.now();
    const QList<ActivityBlock> day = store.blocks(utc(12, 0), QTimeZone(0));
    EXPECT_EQ(day, (QList<ActivityBlock>{expected, created}));
}

TEST_F(LocalStoreTest, SaveBlocks_OverwritesAndMakesPendingAgain_FailureRollsBackTheList)
{
    ActivityBlock first = block(utc(9, 0), utc(9, 5));
    store.saveBlocks({first});
    store.markUploaded({first.id}, utc(9, 6));
    EXPECT_TRUE(store.pendingBlocks().isEmpty());

    first.activitySummary = QStringLiteral("새 라벨");
    clock.advance(60);
    store.saveBlocks({first});
    const QList<ActivityBlock> pending = store.pendingBlocks();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].activitySummary, QStringLiteral("새 라벨"));
    EXPECT_EQ(pending[0].createdAt, clock.now());

    exec(store, "CREATE TRIGGER refuse BEFORE INSERT ON pending_blocks WHEN NEW.app_name = 'boom'"
                " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QList<ActivityBlock> batch{block(utc(10, 0), utc(10, 1)), block(utc(10, 1), utc(10, 2)),
                                     block(utc(10, 2), utc(10, 3), QStringLiteral("boom"))};
    EXPECT_THROW(store.saveBlocks(batch), LocalStoreError);
    EXPECT_EQ(store.blocks(utc(12, 0), QTimeZone(0)).size(), 1);
    store.saveBlocks({batch[0]}); // usable again after the failure
    EXPECT_EQ(store.blocks(utc(12, 0), QTimeZone(0)).size(), 2);
}

TEST_F(LocalStoreTest, PendingBlocks_First500ByStart_SkipsUploadedAndNonUuidIds)
{
    QList<ActivityBlock> blocks;
    for (int i = 0; i < 600; ++i)
        blocks.append(block(utc(0, 0).addSecs(60 * (599 - i)), utc(0, 0).addSecs(60 * (599 - i) + 30)));
    store.saveBlocks(blocks);
    store.markUploaded({blocks[599].id}, utc(12, 0)); // the earliest
    // An id no UUID reads as a fresh random id on every read, so it must never reach the upload.
    exec(store, "INSERT INTO pending_blocks (id, started_at, ended_at, app_name, created_at)"
                " VALUES ('legacy-1', '2026-03-01 00:00:00.000', '2026-03-01 00:01:00.000', 'Old', "
                "'2026-03-01 00:01:00.000')");

    const QList<ActivityBlock> pending = store.pendingBlocks();
    ASSERT_EQ(pending.size(), 500);
    EXPECT_EQ(pending.first().id, blocks[598].id);
    EXPECT_EQ(pending.last().id, blocks[99].id);
    EXPECT_TRUE(std::is_sorted(pending.cbegin(), pending.cend(),
                               [](const auto& a, const auto& b) { return a.startedAt < b.startedAt; }));

    // The day read still shows such a row, as the row rules give it.
    const QList<ActivityBlock> dayBefore = store.blocks(utc(0, 0).addDays(-1), QTimeZone(0));
    ASSERT_EQ(dayBefore.size(), 1);
    EXPECT_NE(dayBefore[0].id, store.blocks(utc(0, 0).addDays(-1), QTimeZone(0))[0].id);
}

TEST_F(LocalStoreTest, MarkUploaded_OnlyExistingRows_EmptyListTouchesNothing)
{
    const ActivityBlock a = block(utc(9, 0), utc(9, 1));
    const ActivityBlock b = block(utc(9, 1), utc(9, 2));
    store.saveBlocks({a, b});
    store.markUploaded({a.id, QUuid::createUuid()}, utc(9, 3, 0, 5));
    EXPECT_EQ(textColumn(store, "SELECT coalesce(uploaded_at, 'NULL') FROM pending_blocks ORDER BY started_at"),
              (QStringList{"2026-03-02 09:03:00.005", "NULL"}));
}

TEST(LocalStoreFile, MarkUploaded_EmptyListOpensNoTransaction)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("focus.sqlite"));
    LocalStore store(path);
    SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    EXPECT_NO_THROW(store.markUploaded({}, utc(9, 0)));
    try {
        store.markUploaded({QUuid::createUuid()}, utc(9, 0));
        ADD_FAILURE() << "a locked file must fail the write";
    } catch (const LocalStoreError& e) {
        EXPECT_EQ(e.kind(), LocalStoreError::Kind::Database);
        EXPECT_EQ(e.sqliteCode() & 0xff, SQLITE_BUSY);
        EXPECT_FALSE(e.description().isEmpty());
    }
    other.exec("ROLLBACK");
}

TEST_F(LocalStoreTest, SetAside_LeavesPendingKeepsTheRowAndCountsIt)
{
    const ActivityBlock refused = block(utc(9, 0), utc(9, 5));
    const ActivityBlock fine = block(utc(9, 5), utc(9, 10));
    store.saveBlocks({refused, fine});
    store.setAside({refused.id}, QStringLiteral("22P05"), utc(12, 0));
    ASSERT_EQ(store.pendingBlocks().size(), 1);
    EXPECT_EQ(store.pendingBlocks()[0].id, fine.id);
    EXPECT_EQ(store.setAsideCount(), 1);
    EXPECT_EQ(textColumn(store, "SELECT refused_reason FROM pending_blocks WHERE refused_at IS NOT NULL"),
              QStringList{"22P05"});
    // Kept whatever its age: it was never accepted.
    store.purge(utc(12, 0).addDays(90), 30);
    EXPECT_EQ(store.blocks(utc(9, 0)).size(), 2);
    store.setAside({}, QStringLiteral("none"), utc(12, 0));
    EXPECT_EQ(store.setAsideCount(), 1);
}

TEST_F(LocalStoreTest, BlocksOfDay_CalendarDayBounds_IncludingDaylightSaving)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    // 2026-03-29 has 23 hours in Berlin: it runs from 23:00 UTC on the 28th to 22:00 UTC on the 29th.
    const QDateTime dayStart(QDate(2026, 3, 29), QTime(0, 0), berlin);
    const QDateTime nextStart(QDate(2026, 3, 30), QTime(0, 0), berlin);
    ASSERT_EQ(dayStart.secsTo(nextStart), 23 * 3600);
    const ActivityBlock before = block(dayStart.addMSecs(-1), dayStart.addSecs(600));
    const ActivityBlock first = block(dayStart, dayStart.addSecs(60));
    const ActivityBlock last = block(nextStart.addMSecs(-1), nextStart.addSecs(60));
    const ActivityBlock next = block(nextStart, nextStart.addSecs(60));
    store.saveBlocks({next, last, before, first});

    QList<QUuid> ids;
    for (const ActivityBlock& b : store.blocks(dayStart.addSecs(12 * 3600), berlin))
        ids << b.id;
    EXPECT_EQ(ids, (QList<QUuid>{first.id, last.id}));
}

TEST_F(LocalStoreTest, ApplyLiveLabels_SetsAndClearsInferredProject)
{
    ActivityBlock a = block(utc(9, 0), utc(9, 1));
    a.inferredProjectId = QUuid::createUuid();
    const ActivityBlock b = block(utc(9, 1), utc(9, 2));
    store.saveBlocks({a, b});
    const QUuid project = QUuid::createUuid();
    store.applyLiveLabels({{a.id, QStringLiteral("문서 작성"), 0.5, std::nullopt},
                           {b.id, QStringLiteral("코딩"), 0.9, project},
                           {QUuid::createUuid(), QStringLiteral("없음"), 1, project}});
    const QList<ActivityBlock> day = store.blocks(utc(9, 0), QTimeZone(0));
    ASSERT_EQ(day.size(), 2);
    EXPECT_EQ(day[0].activitySummary, QStringLiteral("문서 작성"));
    EXPECT_EQ(day[0].activityConfidence, 0.5);
    EXPECT_FALSE(day[0].inferredProjectId);
    EXPECT_EQ(day[1].inferredProjectId, project);
}

TEST_F(LocalStoreTest, Purge_KeepsNeverUploadedBlocksAndTheCutoffSample)
{
    const QDateTime now = utc(12, 0).addDays(31);
    const QDateTime cutoff = now.addDays(-30);
    Sample old = sample(cutoff.addMSecs(-1));
    Sample atCutoff = sample(cutoff);
    store.insertSample(old);
    store.insertSample(atCutoff);
    const ActivityBlock uploadedOld = block(now.addDays(-31), now.addDays(-31).addSecs(60));
    const ActivityBlock pendingOld = block(now.addDays(-90), now.addDays(-90).addSecs(60));
    const ActivityBlock uploadedRecent = block(cutoff, cutoff.addSecs(60));
    store.saveBlocks({uploadedOld, pendingOld, uploadedRecent});
    store.markUploaded({uploadedOld.id, uploadedRecent.id}, now);

    EXPECT_EQ(store.purge(now, 30), (LocalStore::PurgeCounts{1, 1}));
    EXPECT_EQ(store.samples(cutoff.addDays(-1), now), QList<Sample>{atCutoff});
    EXPECT_EQ(textColumn(store, "SELECT count(*) FROM pending_blocks"), QStringList{"2"});
    EXPECT_EQ(store.pendingBlocks().first().id, pendingOld.id);
}

TEST_F(LocalStoreTest, UnreadableStoredTime_FailsTheReadWithoutCrashing)
{
    store.saveBlocks({block(utc(9, 0), utc(9, 1))});
    exec(store, "INSERT INTO pending_blocks (id, started_at, ended_at, app_name, created_at)"
                " VALUES ('0F8FAD5B-D9CB-469F-A165-70867728950E', '2026-03-02 09:30:00.000', 'yesterday',"
                " 'Xcode', '2026-03-02 09:31:00.000')");
    try {
        store.blocks(utc(9, 0), QTimeZone(0));
        ADD_FAILURE() << "an unreadable row fails the read";
    } catch (const LocalStoreError& e) {
        EXPECT_EQ(e.kind(), LocalStoreError::Kind::Decoding);
    }
    EXPECT_THROW(store.pendingBlocks(), LocalStoreError);
}

TEST(StoredTime, TextIsFixedWidthUtcWithMilliseconds)
{
    const QDateTime seoul(QDate(2026, 3, 2), QTime(9, 0, 5, 42), QTimeZone(9 * 3600));
    EXPECT_EQ(storedTimeText(seoul), QStringLiteral("2026-03-02 00:00:05.042"));
    EXPECT_EQ(parseStoredTime(u"2026-03-02 00:00:05.042"), seoul);
    for (const char16_t* bad : {u"2026-03-02 00:00:05", u"2026-03-02T00:00:05.042", u"2026-02-30 00:00:00.000",
                                u"2026-03-02 24:00:00.000", u"", u"２026-03-02 00:00:05.042"})
        EXPECT_FALSE(parseStoredTime(bad)) << QString::fromUtf16(bad).toStdString();
}

TEST(BlockRow, InputMinutesText_AndRowConversions)
{
    struct Case {
        const char16_t* text;
        QList<qint64> minutes;
    } cases[] = {
        {u"5,x1,,7", {5, 7}},   {u"+12", {12}}, {u"-3,4", {-3, 4}}, {u"", {}},
        {u"12345678901234567890", {}}, {u",,", {}}, {u"+-5,--5,-,+,5 ", {}}, {u"٣", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseInputMinutes(c.text), c.minutes) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(inputMinutesText({29'541'000, -2}), QStringLiteral("29541000,-2"));
    EXPECT_EQ(inputMinutesText({}), QString());

    ActivityBlock b = block(utc(9, 0), utc(9, 1));
    BlockRow row(b, utc(9, 2), utc(9, 3));
    EXPECT_EQ(row.createdAt, utc(9, 2));
    EXPECT_EQ(row.uploadedAt, utc(9, 3));
    EXPECT_EQ(row.id, canonicalUuidText(b.id));
    row.id = QStringLiteral("not-a-uuid");
    row.projectId = QStringLiteral("nope");
    row.inferredProjectId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    const ActivityBlock back = row.activityBlock();
    EXPECT_NE(back.id, row.activityBlock().id);
    EXPECT_FALSE(back.projectId);
    EXPECT_EQ(back.inferredProjectId, parseUuidText(u"0F8FAD5B-D9CB-469F-A165-70867728950E"));
}
