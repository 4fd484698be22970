#include "collect/PermissionMonitor.h"

#include "FakePermissionProbe.h"
#include "RunSync.h"

#include <gtest/gtest.h>

using namespace corvel;

TEST(PermissionMonitor, StartsFalse_RefreshesOnceByItself)
{
    test::FakePermissionProbe probe;
    probe.screenRecording = true;
    probe.accessibility = true;
    PermissionMonitor monitor(probe);
    EXPECT_EQ(monitor.status(), PermissionStatus{});
    EXPECT_EQ(monitor.timer(), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return monitor.status().screenRecording; }, 20'000));
    EXPECT_TRUE(monitor.status().accessibility);
}

TEST(PermissionMonitor, Refresh_PublishesBothFlagsAsOneChange)
{
    test::FakePermissionProbe probe;
    PermissionMonitor monitor(probe);
    test::runSync(monitor.refresh());
    int changes = 0;
    QObject::connect(&monitor, &PermissionMonitor::statusChanged, [&] { ++changes; });
    probe.screenRecording = true;
    probe.accessibility = true;
    test::runSync(monitor.refresh());
    EXPECT_EQ(changes, 1);
    test::runSync(monitor.refresh());
    EXPECT_EQ(changes, 1) << "no change, no announcement";
}

// A first probe that finds both permissions missing changes no status, yet it is news: the tray
// stops guessing then.
TEST(PermissionMonitor, FirstProbe_IsAnnouncedOnceEvenWithoutAChange)
{
    test::FakePermissionProbe probe;
    PermissionMonitor monitor(probe);
    int probes = 0;
    QObject::connect(&monitor, &PermissionMonitor::probed, [&] { ++probes; });
    EXPECT_FALSE(monitor.hasProbed());
    test::runSync(monitor.refresh());
    EXPECT_TRUE(monitor.hasProbed());
    EXPECT_EQ(monitor.status(), PermissionStatus{});
    test::runSync(monitor.refresh());
    EXPECT_EQ(probes, 1);
}

TEST(PermissionMonitor, StartPollingTwice_OneTimerAtTheLastInterval)
{
    test::FakePermissionProbe probe;
    PermissionMonitor monitor(probe);
    monitor.startPolling(30);
    monitor.startPolling(0.05);
    EXPECT_EQ(monitor.findChildren<QTimer*>().size(), 1);
    ASSERT_NE(monitor.timer(), nullptr);
    EXPECT_EQ(monitor.timer()->interval(), 50);
    probe.accessibility = true;
    EXPECT_TRUE(test::waitUntil([&] { return monitor.status().accessibility; }, 20'000));
    monitor.invalidateTimer();
    EXPECT_EQ(monitor.timer(), nullptr);
    EXPECT_TRUE(monitor.findChildren<QTimer*>().isEmpty());
}

TEST(PermissionKind, WireTexts)
{
    EXPECT_EQ(toWire(PermissionKind::screenRecording), QStringLiteral("screenRecording"));
    EXPECT_EQ(permissionKindFromWire(u"accessibility"), PermissionKind::accessibility);
    EXPECT_EQ(permissionKindFromWire(u"camera"), std::nullopt);
}
