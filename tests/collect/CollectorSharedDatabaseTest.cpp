#include "CollectorHarness.h"
#include "RunSync.h"
#include "SharedDatabaseRig.h"

#include "backend/SupabaseSync.h"
#include "collect/LocalStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// The collector of one computer on the local backend over its own PostgreSQL cluster, an editor
// in front.
class CollectorOnSharedDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        CollectorHarness::Options options;
        options.shared = &rig;
        options.sharedState = state.filePath("shared-database.sqlite");
        harness = std::make_unique<CollectorHarness>(options);
        harness->windows.app = FrontmostApp{QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), 1};
    }

    SharedDatabaseRig rig;
    QTemporaryDir state;
    std::unique_ptr<CollectorHarness> harness;
};

} // namespace

// The collector on the local backend over a shared PostgreSQL database that goes down for a
// while under the running backend: the app meets an unreachable server, with its offline text,
// its blocks wait in its own store, and once the database is back they go up, each once.
TEST_F(CollectorOnSharedDatabase, DatabaseDownForAWhile_BlocksWaitAndGoUpOnceItIsBack)
{
    ASSERT_TRUE(rig.error().isEmpty()) << rig.error().toStdString();
    CollectorHarness& h = *harness;
    h.windows.window = FocusedWindow{QStringLiteral("notes.txt"), QRectF(0, 0, 800, 600)};
    h.input.seconds = 1;
    const auto uploaded = [&] {
        return rig.asOwner("select count(*), count(distinct id) from public.focus_activity_blocks where user_id = $1",
                           {h.userId.toString(QUuid::WithoutBraces)})
            .rows.value(0);
    };

    h.ticks(10);
    runSync(h.collector().runBlockCycle(h.clock.now()));
    ASSERT_EQ(h.collector().lastErrorMessage(), std::nullopt);
    ASSERT_EQ(uploaded().value(0), QByteArray("1"));

    rig.cluster().stopServer();
    for (int cycle = 0; cycle < 3; ++cycle) {
        h.ticks(10);
        runSync(h.collector().runBlockCycle(h.clock.now()));
    }
    EXPECT_EQ(h.collector().lastErrorMessage(), QStringLiteral("서버에 올리지 못했어요. 연결되면 다시 보낼게요"));
    EXPECT_EQ(h.collector().pendingBlockCount(), 3);
    EXPECT_EQ(h.store().pendingBlocks().size(), 3);

    rig.cluster().startServer();
    h.ticks(10);
    runSync(h.collector().runBlockCycle(h.clock.now()));
    EXPECT_EQ(h.collector().lastErrorMessage(), std::nullopt);
    EXPECT_EQ(h.collector().pendingBlockCount(), 0);
    const auto counts = uploaded();
    EXPECT_EQ(counts.value(0), QByteArray("5"));
    EXPECT_EQ(counts.value(1), QByteArray("5")) << "a block went up twice";
}

// The person's password changed in the database while this computer kept the old one: once its
// connection is made again and the database refuses the old password, this computer's sessions of that
// person end, and the password that worked before does not bring them back. Nothing goes up under the
// ended session, and no block is lost.
TEST_F(CollectorOnSharedDatabase, PasswordChangedUnderIt_TheSessionEndsAndBlocksStayKept)
{
    ASSERT_TRUE(rig.error().isEmpty()) << rig.error().toStdString();
    CollectorHarness& h = *harness;
    h.input.seconds = 1;

    rig.asOwner(QStringLiteral("alter role \"%1\" password 'changed elsewhere'").arg(testEmail));
    rig.cluster().stopServer();
    rig.cluster().startServer();
    h.ticks(10);
    runSync(h.collector().runBlockCycle(h.clock.now()));
    // A sign-in with the new password is asked for, not a connection waited for: the app is
    // signed out, and the old password is tried no more.
    const QString passwordChanged = QStringLiteral("비밀번호가 바뀌었어요. 새 비밀번호로 다시 로그인해 주세요.");
    EXPECT_EQ(h.collector().lastErrorMessage().value_or(QString()), passwordChanged);
    EXPECT_FALSE(h.sync().isSignedIn());
    EXPECT_EQ(h.sync().signInNotice(), passwordChanged);
    EXPECT_EQ(h.collector().pendingBlockCount(), 1);

    rig.asOwner(QStringLiteral("alter role \"%1\" password '%2'").arg(testEmail, testPassword));
    h.ticks(10);
    runSync(h.collector().runBlockCycle(h.clock.now()));
    EXPECT_EQ(h.collector().lastErrorMessage().value_or(QString()), passwordChanged);
    EXPECT_EQ(h.collector().pendingBlockCount(), 2);
    EXPECT_EQ(h.store().pendingBlocks().size(), 2);
    EXPECT_EQ(rig.asOwner("select count(*) from public.focus_activity_blocks").rows.value(0).value(0), QByteArray("0"));

    // Signed in with the password the database now takes: the kept blocks go up, the notice goes.
    runSync(h.sync().signIn(testEmail, testPassword));
    EXPECT_EQ(h.sync().signInNotice(), QString());
    h.ticks(10);
    runSync(h.collector().runBlockCycle(h.clock.now()));
    EXPECT_EQ(h.collector().lastErrorMessage(), std::nullopt);
    EXPECT_EQ(h.collector().pendingBlockCount(), 0);
    EXPECT_EQ(rig.asOwner("select count(*) from public.focus_activity_blocks").rows.value(0).value(0), QByteArray("3"));
}
