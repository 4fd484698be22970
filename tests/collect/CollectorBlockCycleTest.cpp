#include "BlockFixtures.h"
#include "CollectorHarness.h"
#include "RunSync.h"

#include "backend/SupabaseSync.h"
#include "collect/LocalStore.h"
#include "core/NotificationCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QString lastCompressedAt = QStringLiteral("lastCompressedAt");

class CollectorBlockCycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.windows.app = FrontmostApp{QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), 1};
        h.windows.window = FocusedWindow{QStringLiteral("notes.txt"), QRectF(0, 0, 800, 600)};
        h.input.seconds = 1;
    }

    // Pending blocks of `count` minutes, one a minute, starting an hour ago.
    QList<ActivityBlock> seedPending(int count, const QString& app = QStringLiteral("Editor"))
    {
        QList<ActivityBlock> blocks;
        for (int i = 0; i < count; ++i)
            blocks.append(makeBlock(h.clock.now().addSecs(-3600 + i * 60), 60, app));
        h.store().saveBlocks(blocks);
        return blocks;
    }

    QStringList uploadedIds() const
    {
        QStringList ids;
        for (const QJsonValue& row : h.uploadedRows()) ids.append(row.toObject().value("id").toString());
        return ids;
    }

    CollectorHarness h;
};

} // namespace

TEST_F(CollectorBlockCycle, FirstCycle_CompressesOnlyTheLast270Seconds)
{
    // Samples every 30 s over the last ten minutes.
    const QDateTime now = h.clock.now().addSecs(600);
    h.ticks(20);
    ASSERT_EQ(h.clock.now(), now);
    runSync(h.collector().runBlockCycle(now));

    const QList<ActivityBlock> day = h.collector().blocksForDay(now);
    ASSERT_EQ(day.size(), 1);
    EXPECT_EQ(day[0].startedAt, now.addSecs(-300));
    EXPECT_EQ(day[0].endedAt, now.addSecs(-30)); // last sample at now − 60 s, plus 30 s
    EXPECT_EQ(h.defaults.date(lastCompressedAt), now.addSecs(-30));
}

TEST_F(CollectorBlockCycle, SpansFollowEachOtherAndAnEmptySpanStillAdvances)
{
    h.defaults.setDate(lastCompressedAt, h.clock.now());
    h.ticks(10); // samples at 0 … 270 s
    runSync(h.collector().runBlockCycle(h.clock.now()));
    EXPECT_EQ(h.defaults.date(lastCompressedAt), h.clock.now().addSecs(-30));
    const int firstCount = int(h.store().blocks(h.clock.now()).size());
    EXPECT_EQ(firstCount, 1);

    h.clock.advance(300);
    runSync(h.collector().runBlockCycle(h.clock.now()));
    EXPECT_EQ(h.defaults.date(lastCompressedAt), h.clock.now().addSecs(-30));
    // The sample at 270 s was left for this span and made its own block.
    EXPECT_EQ(h.store().blocks(h.clock.now()).size(), 2);
}

// A kill after the span's blocks were saved and before "lastCompressedAt" was written once made
// the next start compress the span again, under new ids that were uploaded too.
TEST_F(CollectorBlockCycle, DeathBetweenTheBlocksAndTheDefaultsMark_CompressesNothingTwice)
{
    const QDateTime start = h.clock.now();
    h.defaults.setDate(lastCompressedAt, start);
    h.ticks(10);
    runSync(h.collector().runBlockCycle(h.clock.now()));
    ASSERT_EQ(h.store().blocks(h.clock.now()).size(), 1);
    EXPECT_EQ(h.store().compressedUntil(), h.clock.now().addSecs(-30));

    h.defaults.setDate(lastCompressedAt, start); // the write the dying process never made
    runSync(h.collector().runBlockCycle(h.clock.now()));
    EXPECT_EQ(h.store().blocks(h.clock.now()).size(), 1);
    EXPECT_EQ(h.defaults.date(lastCompressedAt), h.clock.now().addSecs(-30)); // caught up with the store
}

TEST(CollectorStore, DamagedStoreAtStart_TellsTheUser)
{
    QTemporaryDir dir;
    CollectorHarness::Options options;
    options.storePath = dir.filePath(QStringLiteral("focus.sqlite"));
    writeDamagedStore(options.storePath);
    CollectorHarness h(options);
    EXPECT_FALSE(h.store().damagedStoreMovedTo().isEmpty());
    EXPECT_EQ(h.collector().lastErrorMessage(), CollectorService::damagedStoreMessage);
}

TEST(CollectorStore, SettingsThatCannotBeSaved_TellTheUserUntilASaveWorks)
{
    QTemporaryDir dir;
    CollectorHarness::Options options;
    options.defaultsPath = dir.filePath(QStringLiteral("defaults.json"));
    ASSERT_TRUE(QDir().mkpath(options.defaultsPath + QStringLiteral("/inside")));
    CollectorHarness h(options);
    const QString expected = QStringLiteral("설정을 저장하지 못했어요. 설정 파일 자리에 폴더가 있어요 (%1)").arg(options.defaultsPath);

    h.defaults.setBool(QStringLiteral("probe"), true);
    EXPECT_EQ(h.collector().lastErrorMessage(), expected);
    // A good upload does not hide it; the cycle's own writes fail the same way.
    h.ticks(10);
    runSync(h.collector().runBlockCycle(h.clock.now()));
    ASSERT_FALSE(h.uploadedRows().isEmpty());
    EXPECT_EQ(h.collector().lastErrorMessage(), expected);

    // The folder gone, the next save works and the next good cycle clears the message.
    ASSERT_TRUE(QDir(options.defaultsPath).removeRecursively());
    h.ticks(10);
    runSync(h.collector().runBlockCycle(h.clock.now()));
    EXPECT_EQ(h.collector().lastErrorMessage(), std::nullopt);
    EXPECT_TRUE(QFileInfo(options.defaultsPath).isFile());
}

TEST(CollectorKills, RandomKillsOfTheCollector_NeverCompressASpanTwice)
{
    QTemporaryDir dir;
    const QString storePath = dir.filePath(QStringLiteral("focus.sqlite"));
    const QString defaultsPath = dir.filePath(QStringLiteral("defaults.json"));
    const QDateTime start(QDate(2026, 3, 2), QTime(1, 0), Qt::UTC);
    constexpr int spans = 24; // two hours of five-minute cycles
    {
        ManualClock clock(start);
        LocalStore store(storePath, clock);
        for (int i = 0; i < spans * 10; ++i) {
            Sample s;
            s.capturedAt = start.addSecs(30 * i);
            s.appName = QStringLiteral("App%1").arg(i / 4); // a new block every two minutes
            s.windowKey = s.appName;
            store.insertSample(s);
        }
        UserDefaults(defaultsPath).setDate(lastCompressedAt, start);
    }

    // Each child resumes the cycles where the last one left them and is killed at a random
    // moment; the last one runs to the end.
    std::mt19937 random(20260302);
    std::uniform_int_distribution<int> delayMicros(0, 40'000);
    bool finished = false;
    for (int attempt = 0; attempt < 60 && !finished; ++attempt) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            CollectorHarness::Options options;
            options.storePath = storePath;
            options.defaultsPath = defaultsPath;
            options.signedIn = false;
            options.start = start;
            CollectorHarness c(options);
            for (int span = 1; span <= spans + 1; ++span)
                runSync(c.collector().runBlockCycle(start.addSecs(300 * span + 30)));
            _exit(0);
        }
        if (attempt < 40) {
            ::usleep(useconds_t(delayMicros(random)));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ASSERT_TRUE(finished);

    ManualClock clock(start);
    LocalStore store(storePath, clock);
    QList<ActivityBlock> blocks = store.blocks(start);
    std::sort(blocks.begin(), blocks.end(),
              [](const ActivityBlock& a, const ActivityBlock& b) { return a.startedAt < b.startedAt; });
    ASSERT_FALSE(blocks.isEmpty());
    for (qsizetype i = 1; i < blocks.size(); ++i)
        EXPECT_LE(blocks[i - 1].endedAt, blocks[i].startedAt) << "overlapping copies at " << i;
    EXPECT_EQ(blocks.first().startedAt, start);
    EXPECT_EQ(blocks.last().endedAt, start.addSecs(30 * spans * 10));
}

TEST_F(CollectorBlockCycle, StoredEndWithinTheLast30Seconds_OnlyUploads)
{
    seedPending(2);
    h.defaults.setDate(lastCompressedAt, h.clock.now().addSecs(-10));
    h.live->result.latest = LiveActivityLabel{QStringLiteral("문서 작성"), std::nullopt, 0.9, h.clock.now(), std::nullopt};
    h.backend.clearRequests();
    runSync(h.collector().runBlockCycle(h.clock.now()));
    EXPECT_EQ(h.uploadedRows().size(), 2);
    EXPECT_EQ(h.collector().pendingBlockCount(), 0);
    EXPECT_EQ(h.live->callCount, 1);
    EXPECT_TRUE(h.backend.requestsTo(QStringLiteral("/rest/v1/focus_devices")).isEmpty());
    EXPECT_EQ(h.defaults.date(lastCompressedAt), h.clock.now().addSecs(-10));
}

// One block the database refuses (here a NUL stored before titles were cleaned) once held back
// its batch and, oldest first, every later block for good.
TEST_F(CollectorBlockCycle, RefusedBlocks_AreSetAsideAndTheRestGoes)
{
    QList<ActivityBlock> blocks = seedPending(40);
    for (const int poisoned : {3, 28}) {
        blocks[poisoned].windowTitle = QStringLiteral("bad") + QChar(0) + QStringLiteral("title");
        h.store().saveBlocks({blocks[poisoned]});
    }
    const int uploaded = runSync(h.collector().uploadPendingBlocks());
    EXPECT_EQ(uploaded, 38);
    EXPECT_EQ(h.uploadedRows().size(), 38);
    EXPECT_FALSE(uploadedIds().contains(blocks[3].id.toString(QUuid::WithoutBraces)));
    EXPECT_EQ(h.collector().lastErrorMessage(), CollectorService::setAsideMessage(2));
    EXPECT_EQ(CollectorService::setAsideMessage(2), QStringLiteral("서버가 받지 않는 활동 기록 2개를 이 컴퓨터에 따로 보관했어요"));
    h.collector().refreshPendingBlockCount();
    EXPECT_EQ(h.collector().pendingBlockCount(), 0);
    EXPECT_EQ(h.collector().setAsideBlockCount(), 2);
    EXPECT_EQ(h.store().blocks(blocks[3].startedAt).size(), 40); // kept here

    // Set aside for good: the next round sends nothing.
    h.backend.clearRequests();
    EXPECT_EQ(runSync(h.collector().uploadPendingBlocks()), 0);
    EXPECT_TRUE(h.backend.requestsTo(QStringLiteral("/rest/v1/focus_activity_blocks")).isEmpty());
}

TEST_F(CollectorBlockCycle, OtherFailures_SetNothingAside)
{
    seedPending(4);
    h.backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/focus_activity_blocks"));
    EXPECT_EQ(runSync(h.collector().uploadPendingBlocks()), 0);
    h.backend.respond(FakeResponse::json(401, QJsonObject{{"code", "PGRST301"}, {"message", "JWT"}}),
                      QStringLiteral("/rest/v1/focus_activity_blocks"));
    EXPECT_EQ(runSync(h.collector().uploadPendingBlocks()), 0);
    h.collector().refreshPendingBlockCount();
    EXPECT_EQ(h.collector().pendingBlockCount(), 4);
    EXPECT_EQ(h.collector().setAsideBlockCount(), 0);
}

TEST_F(CollectorBlockCycle, UploadSendsTheOldest500AndLeavesTheRestPending)
{
    const QList<ActivityBlock> blocks = seedPending(600);
    const int uploaded = runSync(h.collector().uploadPendingBlocks());
    EXPECT_EQ(uploaded, 500);
    h.collector().refreshPendingBlockCount();
    EXPECT_EQ(h.collector().pendingBlockCount(), 100);
    QStringList expected;
    for (int i = 0; i < 500; ++i) expected.append(blocks[i].id.toString(QUuid::WithoutBraces));
    QStringList sent = uploadedIds();
    EXPECT_EQ(sent, expected);
    ASSERT_EQ(h.backend.requestsTo(QStringLiteral("/rest/v1/focus_activity_blocks")).size(), 1);
}

// The user's "send now" goes on past the one batch the pending query holds, and stops at the
// first batch that goes nowhere instead of sending it again and again.
TEST_F(CollectorBlockCycle, UploadAllPending_SendsBatchAfterBatchAndStopsAtAFailure)
{
    const struct {
        const char* name;
        bool backendFails;
        int requests, remaining;
    } cases[] = {
        {"backend takes them", false, 3, 0},
        {"backend down", true, 1, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollectorHarness fresh;
        const QString table = QStringLiteral("/rest/v1/focus_activity_blocks");
        QList<ActivityBlock> blocks;
        for (int i = 0; i < 1200; ++i) blocks.append(makeBlock(fresh.clock.now().addSecs(-86'400 + i * 60), 60));
        fresh.store().saveBlocks(blocks);
        if (c.backendFails) fresh.backend.fail(FakeBackend::Failure::ServerError, table, 1000);
        runSync(fresh.collector().uploadAllPending());
        EXPECT_EQ(fresh.backend.requestsTo(table).size(), c.requests);
        EXPECT_EQ(fresh.collector().pendingBlockCount(), c.remaining);
        EXPECT_EQ(fresh.uploadedRows().size(), c.backendFails ? 0 : 1200);
    }
}

// The backend over a shared database whose certificate this computer refuses says so: the upload's
// text names what to have fixed instead of promising to send once connected; any other server
// failure keeps the usual text. The blocks wait either way.
TEST_F(CollectorBlockCycle, UploadRefusedForTheDatabasesCertificate_SaysSo)
{
    const struct {
        const char* name;
        LocalResponse answer;
        QString message;
    } cases[] = {
        {"certificate not trusted",
         LocalResponse::postgrestError(503, QStringLiteral("database_certificate_refused"), QStringLiteral("not accepted")),
         QStringLiteral("서버에 올리지 못했어요. 공유 데이터베이스의 인증서를 확인하지 못해 연결하지 않았어요. 이 컴퓨터에 데이터베이스 서버의 CA "
                        "인증서(~/.postgresql/root.crt)가 있는지 관리자에게 확인해 주세요.")},
        {"certificate for another host name",
         LocalResponse::postgrestError(503, QStringLiteral("database_host_name_refused"), QStringLiteral("does not name the host")),
         QStringLiteral("서버에 올리지 못했어요. 공유 데이터베이스의 인증서가 연결할 서버 이름과 맞지 않아 연결하지 않았어요. 연결 문자열의 "
                        "host가 인증서에 적힌 이름인지 관리자에게 확인해 주세요.")},
        {"any other server failure", LocalResponse::postgrestError(503, QStringLiteral("PGRST000"), QStringLiteral("unavailable")),
         QStringLiteral("서버에 올리지 못했어요. 연결되면 다시 보낼게요")},
    };
    int pending = 0;
    for (const auto& c : cases) {
        h.backend.respond(c.answer, QStringLiteral("/rest/v1/focus_activity_blocks"));
        h.ticks(10);
        runSync(h.collector().runBlockCycle(h.clock.now()));
        EXPECT_EQ(h.collector().lastErrorMessage().value_or(QString()), c.message) << c.name;
        EXPECT_EQ(h.collector().pendingBlockCount(), ++pending) << c.name;
    }
}

TEST_F(CollectorBlockCycle, OfflineForHours_ThenEverythingGoesUpInOrder)
{
    h.backend.fail(FakeBackend::Failure::Disconnect, QStringLiteral("/rest/v1/focus_activity_blocks"), -1);
    // Four hours of sampling with a cycle every five minutes.
    for (int cycle = 0; cycle < 48; ++cycle) {
        h.ticks(10);
        runSync(h.collector().runBlockCycle(h.clock.now()));
    }
    EXPECT_EQ(h.collector().lastErrorMessage(), QStringLiteral("서버에 올리지 못했어요. 연결되면 다시 보낼게요"));
    EXPECT_TRUE(h.uploadedRows().isEmpty());
    const QList<ActivityBlock> pending = h.store().pendingBlocks();
    EXPECT_EQ(pending.size(), 48);
    EXPECT_EQ(h.collector().pendingBlockCount(), 48);

    h.backend.clearFailures();
    h.ticks(10);
    runSync(h.collector().runBlockCycle(h.clock.now()));
    EXPECT_EQ(h.collector().lastErrorMessage(), std::nullopt);
    EXPECT_EQ(h.collector().pendingBlockCount(), 0);
    const QJsonArray rows = h.uploadedRows();
    ASSERT_EQ(rows.size(), 49);
    QStringList starts;
    for (const QJsonValue& row : rows) starts.append(row.toObject().value("started_at").toString());
    QStringList sorted = starts;
    sorted.sort();
    EXPECT_EQ(starts, sorted);
}

TEST_F(CollectorBlockCycle, CrashAfterUploadBeforeMarking_ResendsTheSameIdsWhichTheBackendIgnores)
{
    const QList<ActivityBlock> blocks = seedPending(2);
    // The upload reached the backend; the process ended before the rows were marked.
    runSync(h.sync().uploadBlocks(h.store().pendingBlocks()));
    ASSERT_EQ(h.uploadedRows().size(), 2);
    ASSERT_EQ(h.store().pendingBlocks().size(), 2);

    h.backend.clearRequests();
    EXPECT_EQ(runSync(h.collector().uploadPendingBlocks()), 2);
    const auto sent = h.backend.requestsTo(QStringLiteral("/rest/v1/focus_activity_blocks"));
    ASSERT_EQ(sent.size(), 1);
    QStringList ids;
    for (const QJsonValue& row : sent[0].json().toArray()) ids.append(row.toObject().value("id").toString());
    EXPECT_EQ(ids, (QStringList{blocks[0].id.toString(QUuid::WithoutBraces).toUpper(),
                               blocks[1].id.toString(QUuid::WithoutBraces).toUpper()}));
    EXPECT_EQ(h.uploadedRows().size(), 2);
    EXPECT_TRUE(h.store().pendingBlocks().isEmpty());
}

TEST_F(CollectorBlockCycle, CompressionFailure_IsNotWipedByALaterUploadInTheSameCycle)
{
    seedPending(3);
    h.ticks(10);
    h.store().dbQueue().write([](SQLite::Database& db) { db.exec("DROP TABLE samples"); });
    runSync(h.collector().runBlockCycle(h.clock.now()));
    // The upload went through …
    EXPECT_EQ(h.uploadedRows().size(), 3);
    // … and the failed compression is still reported.
    EXPECT_EQ(h.collector().lastErrorMessage(), QStringLiteral("활동을 정리하지 못했어요"));
    EXPECT_FALSE(h.defaults.date(lastCompressedAt).has_value());
}

TEST_F(CollectorBlockCycle, SignedOut_CompressesButNeitherUploadsNorFetches)
{
    CollectorHarness::Options options;
    options.signedIn = false;
    CollectorHarness out(options);
    out.windows.app = h.windows.app;
    out.windows.window = h.windows.window;
    out.input.seconds = 1;
    out.ticks(10);
    runSync(out.collector().runBlockCycle(out.clock.now()));
    EXPECT_EQ(out.collector().lastErrorMessage(), QStringLiteral("로그인이 필요해요"));
    EXPECT_EQ(out.store().pendingBlocks().size(), 1);
    EXPECT_TRUE(out.collector().otherDeviceBlocks().isEmpty());
    EXPECT_EQ(out.live->callCount, 0);
    EXPECT_EQ(out.projects->fetchCount, 0);
    EXPECT_TRUE(out.backend.requests().isEmpty());
}

TEST_F(CollectorBlockCycle, OnlyAwayBlocksUploaded_AsksForNoLiveLabels)
{
    seedPending(2, QStringLiteral("자리 비움"));
    h.defaults.setDate(lastCompressedAt, h.clock.now());
    runSync(h.collector().runBlockCycle(h.clock.now()));
    EXPECT_EQ(h.uploadedRows().size(), 2);
    EXPECT_EQ(h.live->callCount, 0);
}

TEST_F(CollectorBlockCycle, LiveLabels_StoreBlockLabelsAndKeepTheLiveActivityWithoutALatest)
{
    const QList<ActivityBlock> blocks = seedPending(1);
    const LiveActivityLabel earlier{QStringLiteral("이전 활동"), std::nullopt, 0.7, h.clock.now(), std::nullopt};
    h.live->result.latest = earlier;
    runSync(h.collector().requestLiveLabels());
    EXPECT_EQ(h.collector().liveActivity(), earlier);
    EXPECT_EQ(h.defaults.text(QStringLiteral("lastLiveActivitySummary")), QStringLiteral("이전 활동"));

    int posted = 0;
    QObject context;
    NotificationCenter::instance().observe(Notifications::localBlocksReclassified, &context,
                                           [&](const QVariant&) { ++posted; });
    h.live->result.latest = std::nullopt;
    h.live->result.labels = {BlockActivityLabel{blocks[0].id, QStringLiteral("코드 작성"), 0.8, std::nullopt}};
    runSync(h.collector().requestLiveLabels());
    EXPECT_EQ(h.collector().liveActivity(), earlier);
    EXPECT_EQ(h.store().blocks(h.clock.now())[0].activitySummary, QStringLiteral("코드 작성"));
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(h.defaults.text(QStringLiteral("lastLiveResult"))->endsWith(QStringLiteral(" latest=false labels=1")));

    h.live->fails = true;
    runSync(h.collector().requestLiveLabels());
    EXPECT_TRUE(h.defaults.contains(QStringLiteral("lastLiveActivityError")));
    EXPECT_EQ(h.collector().liveActivity(), earlier);
}

TEST_F(CollectorBlockCycle, ProjectListChange_ReclassifiesEvenForAColourOnly)
{
    FocusProject p;
    p.id = QUuid::createUuid();
    p.name = QStringLiteral("집필");
    p.colorHex = QStringLiteral("#111111");
    p.mappingRules = {MappingRule{QUuid::createUuid(), QStringLiteral("app"), QStringLiteral("Editor")}};
    seedPending(1);
    int posted = 0;
    QObject context;
    NotificationCenter::instance().observe(Notifications::localBlocksReclassified, &context,
                                           [&](const QVariant&) { ++posted; });
    h.projects->projects = {p};
    runSync(h.collector().refreshProjects());
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(h.store().blocks(h.clock.now())[0].projectId, p.id);
    runSync(h.collector().refreshProjects());
    EXPECT_EQ(posted, 1);
    h.projects->projects[0].colorHex = QStringLiteral("#222222");
    runSync(h.collector().refreshProjects());
    EXPECT_EQ(posted, 2);
    h.projects->fails = true;
    runSync(h.collector().refreshProjects());
    EXPECT_EQ(h.collector().cachedProjects().size(), 1);
}

TEST_F(CollectorBlockCycle, OtherDevices_OneFetchInFlightAndTouchEvery600Seconds)
{
    h.backend.clearRequests();
    auto first = h.collector().refreshOtherDevices(false);
    auto second = h.collector().refreshOtherDevices(false);
    runSync(std::move(first));
    runSync(std::move(second));
    EXPECT_EQ(h.backend.requestsTo(QStringLiteral("/rest/v1/focus_activity_blocks")).size(), 1);
    EXPECT_EQ(h.backend.requestsTo(QStringLiteral("/rest/v1/focus_devices")).size(), 1);
    EXPECT_TRUE(h.defaults.text(QStringLiteral("lastOtherDevicesResult"))->endsWith(QStringLiteral(" blocks=0")));

    // Within 120 s an unforced call does nothing; a forced one fetches without touching.
    h.clock.advance(60);
    runSync(h.collector().refreshOtherDevices(false));
    EXPECT_EQ(h.backend.requestsTo(QStringLiteral("/rest/v1/focus_activity_blocks")).size(), 1);
    runSync(h.collector().refreshOtherDevices(true));
    EXPECT_EQ(h.backend.requestsTo(QStringLiteral("/rest/v1/focus_activity_blocks")).size(), 2);
    EXPECT_EQ(h.backend.requestsTo(QStringLiteral("/rest/v1/focus_devices")).size(), 1);
    h.clock.advance(540);
    runSync(h.collector().refreshOtherDevices(false));
    EXPECT_EQ(h.backend.requestsTo(QStringLiteral("/rest/v1/focus_devices")).size(), 2);
}

TEST_F(CollectorBlockCycle, BlocksForDay_StampsThisDeviceAndDropsAwayBlocksOthersCover)
{
    const QDateTime base = h.clock.now().addSecs(-3600);
    const ActivityBlock mine = makeBlock(base, 600);
    const ActivityBlock awayCovered = makeBlock(base.addSecs(600), 300, QStringLiteral("자리 비움"));
    const ActivityBlock awayFree = makeBlock(base.addSecs(1800), 300, QStringLiteral("자리 비움"));
    h.store().saveBlocks({mine, awayCovered, awayFree});

    QList<ActivityBlock> local = h.collector().blocksForDay(h.clock.now());
    ASSERT_EQ(local.size(), 3);
    for (const ActivityBlock& b : local) EXPECT_EQ(b.deviceId, h.device.id);

    // Another machine's block over the first away block.
    QJsonObject row{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                    {"user_id", h.userId.toString(QUuid::WithoutBraces).toUpper()},
                    {"started_at", base.addSecs(650).toString(Qt::ISODateWithMs)},
                    {"ended_at", base.addSecs(800).toString(Qt::ISODateWithMs)},
                    {"app_name", "Browser"},
                    {"device_id", "mac-00000000000000bb"}};
    h.backend.insertRows(QStringLiteral("focus_activity_blocks"), QJsonArray{row});
    runSync(h.collector().refreshOtherDevices(true));
    ASSERT_EQ(h.collector().otherDeviceBlocks().size(), 1);
    const QList<ActivityBlock> merged = h.collector().blocksForDay(h.clock.now());
    QStringList apps;
    for (const ActivityBlock& b : merged) apps.append(b.appName);
    EXPECT_EQ(apps, (QStringList{QStringLiteral("Editor"), QStringLiteral("Browser"), QStringLiteral("자리 비움")}));
    EXPECT_EQ(merged.last().id, awayFree.id);
}

TEST_F(CollectorBlockCycle, WakeUploadsAtOnceAndRefreshesTheCount)
{
    seedPending(3);
    h.collector().start();
    h.session.wake();
    ASSERT_TRUE(waitUntil([&] { return h.uploadedRows().size() == 3 && h.collector().pendingBlockCount() == 0; }));
}

TEST_F(CollectorBlockCycle, CycleBuildsTodaysSummaryFromTheDaysBlocks)
{
    h.ticks(10);
    runSync(h.collector().runBlockCycle(h.clock.now()));
    EXPECT_EQ(h.collector().todaySummary().totalMinutes, 5);
    ASSERT_FALSE(h.collector().todaySummary().topApps.isEmpty());
    EXPECT_EQ(h.collector().todaySummary().topApps[0].name, QStringLiteral("Editor"));
}

TEST(CollectorInMemory, OfflineCollector_HasNobodySignedInAndSendsNothing)
{
    auto collector = CollectorService::makeInMemory(true);
    EXPECT_FALSE(collector->sync().isSignedIn());
    EXPECT_EQ(runSync(collector->uploadPendingBlocks()), 0);
    EXPECT_EQ(collector->lastErrorMessage(), std::nullopt); // nothing pending
    collector->store().saveBlocks({makeBlock(QDateTime::currentDateTimeUtc().addSecs(-600), 60)});
    EXPECT_EQ(runSync(collector->uploadPendingBlocks()), 0);
    EXPECT_EQ(collector->lastErrorMessage(), QStringLiteral("로그인이 필요해요"));
}
