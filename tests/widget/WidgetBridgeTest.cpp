#include "BridgeRig.h"

#include "core/NotificationCenter.h"
#include "plan/PlanViewModel.h"

#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class WidgetBridgeLife : public BridgeTest {};

} // namespace

TEST_F(WidgetBridgeLife, StartTwice_OneTimerOneWatchOneRefresh)
{
    makeBridge();
    startAndSettle();
    const QTimer* timer = bridge->timer();
    bridge->start();
    QCoreApplication::processEvents();

    EXPECT_EQ(bridge->timer(), timer);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), 300'000);
    EXPECT_TRUE(timer->isActive());
    ASSERT_TRUE(bridge->watcher());
    EXPECT_EQ(bridge->watcher()->directories(), QStringList{folder->requestsPath()});
    EXPECT_EQ(center->placedQueries, 1);
    // The first refresh forces a write, which reloads nothing without widgets.
    ASSERT_TRUE(snapshotOnDisk());
    EXPECT_TRUE(bridge->reloadPending());
    EXPECT_EQ(center->reloads, 0);
}

TEST_F(WidgetBridgeLife, NoContainer_NothingWrittenWatchedOrTimed)
{
    makeBridge({.withFolder = false});
    bridge->start();
    Q_EMIT harness.collector().todaySummaryChanged();
    runSync(bridge->refresh());
    runSync(bridge->processRequests(true));
    QCoreApplication::processEvents();

    EXPECT_FALSE(bridge->isStarted());
    EXPECT_FALSE(bridge->watcher());
    EXPECT_EQ(bridge->buildCount(), 0);
    EXPECT_EQ(center->placedQueries, 0);
    EXPECT_FALSE(QFileInfo::exists(folder->snapshotPath()));
}

TEST_F(WidgetBridgeLife, TenCollectorChangesInOneTurn_OneBuild)
{
    makeBridge();
    startAndSettle();
    const int before = bridge->buildCount();
    for (int i = 0; i < 5; ++i) {
        Q_EMIT harness.collector().todaySummaryChanged();
        Q_EMIT harness.collector().nowActivityChanged();
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(bridge->buildCount(), before + 1);
}

TEST_F(WidgetBridgeLife, PlanChanges_OneFetchThreeSecondsAfterTheLast_OnlyWithWidgets)
{
    for (const bool placed : {true, false}) {
        SCOPED_TRACE(placed);
        source->calls.clear();
        sleeps.clear();
        makeBridge();
        center->placed = placed;
        startAndSettle();
        source->calls.clear();
        QList<QDateTime> fetchedAt;
        source->failWith = [&](const QString& call) {
            if (call == u"fetch") fetchedAt << harness.clock.now();
        };

        for (int i = 0; i < 5; ++i) {
            if (i > 0) harness.clock.advance(1);
            Q_EMIT env->planModel().stateChanged();
        }
        const QDateTime last = harness.clock.now();
        QCoreApplication::processEvents();
        harness.clock.advance(3);
        releaseSleeps();
        waitUntil([&] { return !fetchedAt.isEmpty(); }, placed ? 30'000 : 200);

        if (placed) {
            EXPECT_EQ(sleeps.size(), 5);
            EXPECT_EQ(sleeps.value(4), std::chrono::milliseconds(3'000));
            EXPECT_EQ(fetchedAt, QList<QDateTime>{last.addSecs(3)});
        } else {
            EXPECT_TRUE(sleeps.isEmpty());
            EXPECT_TRUE(fetchedAt.isEmpty());
        }
        source->failWith = nullptr;
        bridge.reset();
    }
}

TEST_F(WidgetBridgeLife, RecentRequest_KeepsWidgetsForSevenDays)
{
    struct Case {
        const char* name;
        std::optional<qint64> requestAge;
        bool placed;
        bool hasWidgets;
    };
    const Case cases[] = {
        {"none", std::nullopt, false, false},
        {"604799 s ago", 604'799, false, true},
        {"604800 s ago", 604'800, false, false},
        {"in the future", -60, false, true},
        {"placed", std::nullopt, true, true},
    };
    makeBridge();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        center->placed = c.placed;
        if (c.requestAge)
            harness.defaults.setDate(WidgetBridge::lastRequestAtKey, harness.clock.now().addSecs(-*c.requestAge));
        else
            harness.defaults.remove(WidgetBridge::lastRequestAtKey);
        refreshAndWait();
        EXPECT_EQ(bridge->hasWidgets(), c.hasWidgets);
        EXPECT_EQ(harness.defaults.boolValue(WidgetBridge::placedReportedKey), c.placed);
    }
}

TEST_F(WidgetBridgeLife, SignIn_OnlyARealChangeRefreshes_SignOutClearsEverything)
{
    makeBridge();
    center->placed = true;
    source->rows = {todo(QStringLiteral("보고서"), 1)};
    startAndSettle();
    // Signed in from the start: the value at subscription starts nothing more.
    EXPECT_EQ(center->placedQueries, 1);
    ASSERT_TRUE(bridge->focusLoaded());
    const WidgetRequest waiting = request(WidgetRequestAction::complete, QUuid::createUuid(), 5, 1);
    const int reloadsBefore = center->reloads;

    runSync(harness.sync().signOut());
    EXPECT_TRUE(bridge->focusItems().isEmpty());
    EXPECT_FALSE(bridge->focusLoaded());
    EXPECT_EQ(center->reloads, reloadsBefore + 1); // urgent
    ASSERT_TRUE(snapshotOnDisk());
    EXPECT_FALSE(snapshotOnDisk()->isSignedIn);
    EXPECT_TRUE(snapshotOnDisk()->focus.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !requestExists(waiting); }));

    runSync(harness.sync().signIn(testEmail, testPassword));
    EXPECT_TRUE(waitUntil([&] { return center->placedQueries == 2 && bridge->focusLoaded(); }));
}

TEST_F(WidgetBridgeLife, Reloads_AtMostOncePer900SecondsUnlessUrgent)
{
    makeBridge();
    center->placed = true;
    source->rows = {todo(QStringLiteral("보고서"), 1)};
    startAndSettle();
    // The first write and the loaded list each reloaded at once.
    const int initial = center->reloads;
    ASSERT_GE(initial, 1);
    const QDateTime first = harness.clock.now();

    harness.clock.advance(100);
    switchApplication(QStringLiteral("Editor"));
    ASSERT_TRUE(snapshotOnDisk() && snapshotOnDisk()->now);
    EXPECT_EQ(snapshotOnDisk()->now->headline, QStringLiteral("Editor window"));
    EXPECT_EQ(center->reloads, initial);
    EXPECT_TRUE(bridge->reloadPending());

    harness.clock.set(first.addSecs(900));
    bridge->publish(harness.clock.now(), false, false);
    EXPECT_EQ(center->reloads, initial + 1);
    EXPECT_FALSE(bridge->reloadPending());

    // A changed title is shown at once.
    harness.clock.advance(1);
    source->rows[0].title = QStringLiteral("보고서 초안");
    runSync(bridge->refetchFocusItems());
    EXPECT_EQ(center->reloads, initial + 2);
    EXPECT_EQ(snapshotOnDisk()->focus.value(0).title, QStringLiteral("보고서 초안"));

    // Forced and unchanged: rewritten, nothing owed.
    harness.clock.advance(1);
    bridge->publish(harness.clock.now(), false, true);
    EXPECT_EQ(snapshotOnDisk()->generatedAt, harness.clock.now());
    EXPECT_EQ(center->reloads, initial + 2);
    EXPECT_FALSE(bridge->reloadPending());
}

TEST_F(WidgetBridgeLife, FailedWrite_NextPublishWritesAgain)
{
    makeBridge();
    center->placed = true;
    source->rows = {todo(QStringLiteral("보고서"), 1)};
    startAndSettle();
    const int reloads = center->reloads;

    // A folder in the snapshot's place makes every write fail, for root too.
    ASSERT_TRUE(QFile::remove(folder->snapshotPath()));
    ASSERT_TRUE(QDir().mkdir(folder->snapshotPath()));
    source->rows[0].title = QStringLiteral("바뀐 제목");
    runSync(bridge->refetchFocusItems());
    EXPECT_EQ(bridge->lastWritten()->focus.value(0).title, QStringLiteral("보고서"));
    EXPECT_EQ(center->reloads, reloads);

    ASSERT_TRUE(QDir().rmdir(folder->snapshotPath()));
    bridge->publish(harness.clock.now(), false, false);
    ASSERT_TRUE(snapshotOnDisk());
    EXPECT_EQ(snapshotOnDisk()->focus.value(0).title, QStringLiteral("바뀐 제목"));
    EXPECT_EQ(center->reloads, reloads + 1);
}

TEST_F(WidgetBridgeLife, NoWidgets_NoReload_TheOwedOneWaitsForAWidget)
{
    makeBridge();
    startAndSettle();
    Q_EMIT harness.collector().isPausedChanged();
    runSync(bridge->processRequests(false));
    bridge->publish(harness.clock.now(), true, false);
    EXPECT_EQ(center->reloads, 0);
    EXPECT_TRUE(bridge->reloadPending());
    EXPECT_TRUE(bridge->urgentPending());

    // Found at the next refresh: the owed reload is made (the list it loads may add one).
    center->placed = true;
    refreshAndWait();
    EXPECT_GE(center->reloads, 1);
    EXPECT_FALSE(bridge->reloadPending());
}

// The widget host writes its placements when a widget is placed: the first one does not wait for
// the next 300-s refresh to get the focus list, which is fetched only while widgets exist.
TEST_F(WidgetBridgeLife, FirstWidgetPlaced_TheFocusListIsFetchedAndWrittenAtOnce)
{
    source->rows = {todo(QStringLiteral("원고 보내기"), 1)};
    makeBridge({.systemCenter = true});
    startAndSettle();
    ASSERT_TRUE(snapshotOnDisk());
    ASSERT_FALSE(snapshotOnDisk()->focusLoaded);
    ASSERT_FALSE(bridge->hasWidgets());
    source->calls.clear();

    // Files the app itself writes beside it are no placement.
    bridge->publish(harness.clock.now(), true, false);
    QTest::qWait(200);
    EXPECT_FALSE(source->calls.contains(QStringLiteral("fetch")));

    ASSERT_TRUE(folder->writePlacements(R"([{"id":"w1","kind":"focus","family":"medium","x":10,"y":10}])").ok());
    ASSERT_TRUE(waitUntil([&] { return snapshotOnDisk() && snapshotOnDisk()->focusLoaded; }))
        << source->calls.join(u", ").toStdString();
    EXPECT_TRUE(bridge->hasWidgets());
    EXPECT_EQ(snapshotOnDisk()->focus.value(0).title, QStringLiteral("원고 보내기"));
    EXPECT_EQ(source->calls.count(QStringLiteral("fetch")), 1);
}

// A to-do added through quick add lands in a focus list the menu bar never loaded: the widgets
// learn it from the backend, as after a plan change.
TEST_F(WidgetBridgeLife, QuickAddBeforeTheMenuBarLoaded_ReachesTheWidgets)
{
    makeBridge({.backendSource = true});
    center->placed = true;
    startAndSettle();
    ASSERT_FALSE(env->menuBarFocus().isLoaded());
    ASSERT_TRUE(snapshotOnDisk() && snapshotOnDisk()->focus.isEmpty());
    releaseSleeps();
    ASSERT_TRUE(pendingSleeps.isEmpty());

    ASSERT_TRUE(runSync(env->menuBarFocus().add(QStringLiteral("우유 사기"))));
    ASSERT_TRUE(waitUntil([&] { return !pendingSleeps.isEmpty(); })) << "no refetch was scheduled";
    releaseSleeps();
    ASSERT_TRUE(waitUntil([&] { return snapshotOnDisk() && !snapshotOnDisk()->focus.isEmpty(); }, 10'000));
    EXPECT_EQ(snapshotOnDisk()->focus.value(0).title, QStringLiteral("우유 사기"));
}
