// Two computers of one person on one shared PostgreSQL database, each with its own backend over
// it, its own store and its own device id, as two machines have; and person B, with a login of
// their own, beside them.

#include "CollectorHarness.h"
#include "RunSync.h"
#include "SharedDatabaseRig.h"

#include "backend/SupabaseSync.h"
#include "core/UserDefaults.h"
#include "settings/DevicesSectionModel.h"
#include "todos/SupabaseFocusTodosRepository.h"
#include "todos/SupabaseTodoListRepository.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const DeviceIdentity firstComputer { QStringLiteral("mac-00000000000000a1"), QStringLiteral("첫째 컴퓨터"), std::nullopt };
const DeviceIdentity secondComputer { QStringLiteral("mac-00000000000000b2"), QStringLiteral("둘째 컴퓨터"), std::nullopt };

QStringList deviceIds(const QList<DeviceListRow>& rows)
{
    QStringList ids;
    for (const DeviceListRow& row : rows) ids << row.deviceId + (row.isThisDevice ? QStringLiteral(" (this)") : QString());
    ids.sort();
    return ids;
}

} // namespace

TEST(TwoComputers, ATodoTheDeviceListAndOverlappingBlocksAreOnes_PersonBSeesNone)
{
    SharedDatabaseRig rig;
    ASSERT_TRUE(rig.error().isEmpty()) << rig.error().toStdString();
    QTemporaryDir state;
    CollectorHarness::Options first;
    first.shared = &rig;
    first.sharedState = state.filePath("first/shared-database.sqlite");
    first.device = firstComputer;
    CollectorHarness one(first);
    CollectorHarness::Options second = first;
    second.sharedState = state.filePath("second/shared-database.sqlite");
    second.sharedUser = one.userId;
    second.device = secondComputer;
    CollectorHarness two(second);

    // A to-do written on the first shows on the second at its next read.
    const QString title = QStringLiteral("우유 사기 on the first computer");
    SupabaseFocusTodosRepository onFirst(one.sync());
    runSync(onFirst.addTodo(title));
    SupabaseTodoListRepository onSecond(two.sync());
    const QList<Todo> seen = runSync(onSecond.fetchTodos(10));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().title, title);

    // Both record the same five minutes in the same editor and upload them.
    for (CollectorHarness* computer : { &one, &two }) {
        computer->windows.app = FrontmostApp { QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), 1 };
        computer->windows.window = FocusedWindow { QStringLiteral("notes.txt"), QRectF(0, 0, 800, 600) };
        computer->input.seconds = 1;
        computer->ticks(10);
        runSync(computer->collector().runBlockCycle(computer->clock.now()));
        ASSERT_EQ(computer->collector().lastErrorMessage(), std::nullopt);
    }
    const qint64 alone = one.collector().todaySummary().totalMinutes;
    ASSERT_GT(alone, 0);
    for (CollectorHarness* computer : { &one, &two }) {
        runSync(computer->collector().refreshOtherDevices(true));
        ASSERT_EQ(computer->collector().otherDeviceBlocks().size(), 1) << "the other computer's block did not come";
        EXPECT_EQ(computer->collector().todaySummary().totalMinutes, alone) << "overlapping time counted twice";
    }

    // The settings' device list of each names both, itself marked.
    for (CollectorHarness* computer : { &one, &two }) {
        DevicesSectionModel devices(computer->sync(), computer->collector(), computer->defaults, computer->clock,
                                    QTimeZone(9 * 3600), computer->device.id);
        runSync(devices.loadNow());
        EXPECT_FALSE(devices.loadFailed());
        QStringList expected { firstComputer.id, secondComputer.id };
        expected.replaceInStrings(computer->device.id, computer->device.id + QStringLiteral(" (this)"));
        EXPECT_EQ(deviceIds(devices.rows()->rows()), expected);
    }

    // Person B, signed in on the first computer as themselves, reads none of it through the app's
    // own calls.
    const QUuid b = QUuid::createUuid();
    rig.addPerson(QStringLiteral("b@example.org"), b, testPassword);
    UserDefaults bDefaults;
    const DeviceIdentity bComputer { QStringLiteral("mac-00000000000000c3"), QStringLiteral("B의 컴퓨터"), std::nullopt };
    const auto bSync = makeTestSync(one.backend, QStringLiteral("b@example.org"), bComputer, &bDefaults);
    SupabaseTodoListRepository bTodos(*bSync);
    EXPECT_TRUE(runSync(bTodos.fetchTodos(10)).isEmpty());
    EXPECT_TRUE(runSync(bSync->fetchDevices()).isEmpty());
    const QString noDevice = bComputer.id;
    EXPECT_TRUE(runSync(bSync->fetchOtherDeviceBlocks(one.clock.now(), noDevice)).isEmpty());

    // Nor with psql as their own login.
    QProcess psql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), testPassword);
    psql.setProcessEnvironment(environment);
    psql.start(QStringLiteral("psql"),
               { QStringLiteral("--no-psqlrc"), QStringLiteral("--tuples-only"), QStringLiteral("--no-align"),
                 QStringLiteral("--dbname=") + rig.conninfo() + QStringLiteral(" user=b@example.org"),
                 QStringLiteral("--command=select (select count(*) from public.todos) + (select count(*) from public.focus_devices) "
                                "+ (select count(*) from public.focus_activity_blocks), auth.uid()") });
    ASSERT_TRUE(psql.waitForFinished(60'000));
    EXPECT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(psql.readAllStandardOutput()).trimmed(), QStringLiteral("0|") + b.toString(QUuid::WithoutBraces));
    // While A's rows are all there.
    EXPECT_EQ(rig.asOwner("select (select count(*) from public.todos) + (select count(*) from public.focus_devices) "
                          "+ (select count(*) from public.focus_activity_blocks)")
                  .rows.value(0)
                  .value(0),
              QByteArray("5"));
}
