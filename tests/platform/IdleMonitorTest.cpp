#include "platform/IdleMonitor.h"

#include "FakeInputIdleSource.h"
#include "FakeSessionEventSource.h"
#include "RunSync.h"

#include <gtest/gtest.h>

using namespace corvel;

namespace {

class IdleMonitorTest : public ::testing::Test {
protected:
    test::FakeInputIdleSource input;
    test::FakeSessionEventSource session;
    IdleMonitor monitor{input, session};

    // The flags land in a later main-thread step, never inside the announcement.
    void settle() { QCoreApplication::processEvents(); }
};

} // namespace

TEST_F(IdleMonitorTest, InputTime_AwayFrom240Seconds)
{
    struct Case {
        std::optional<double> seconds;
        bool away;
    } cases[] = {{0.0, false}, {239.9, false}, {240.0, true}, {3600.0, true}, {std::nullopt, false}};
    for (const auto& c : cases) {
        input.seconds = c.seconds;
        EXPECT_EQ(monitor.isAway(), c.away) << c.seconds.value_or(-1);
    }
    // Asked afresh on every call.
    const int before = input.reads;
    monitor.isAway();
    monitor.isAway();
    EXPECT_EQ(input.reads, before + 2);
}

TEST_F(IdleMonitorTest, LockThenUnlock_AwayOnlyInBetween)
{
    monitor.start();
    input.seconds = 1.0;
    session.lock();
    EXPECT_FALSE(monitor.isScreenLocked()) << "assigned after the handler returned";
    settle();
    EXPECT_TRUE(monitor.isScreenLocked());
    EXPECT_TRUE(monitor.isAway());
    session.unlock();
    settle();
    EXPECT_FALSE(monitor.isScreenLocked());
    EXPECT_FALSE(monitor.isAway());
}

TEST_F(IdleMonitorTest, SleepWithoutWake_StaysAwayWhateverTheInput)
{
    monitor.start();
    input.seconds = 0.0;
    session.sleep();
    settle();
    EXPECT_TRUE(monitor.isSystemAsleep());
    EXPECT_TRUE(monitor.isAway());
    session.wake();
    settle();
    EXPECT_FALSE(monitor.isAway());
}

TEST_F(IdleMonitorTest, StartTwice_LeavesFourRegistrationsAndOneEffect)
{
    monitor.start();
    monitor.start();
    EXPECT_EQ(monitor.registrationCount(), 4);
    int changes = 0;
    QObject::connect(&monitor, &IdleMonitor::isScreenLockedChanged, [&] { ++changes; });
    session.lock();
    settle();
    EXPECT_EQ(changes, 1);
}

TEST_F(IdleMonitorTest, StopAfterLock_KeepsTheFlagAndIgnoresLaterAnnouncements)
{
    monitor.start();
    session.lock();
    settle();
    monitor.stop();
    EXPECT_EQ(monitor.registrationCount(), 0);
    session.unlock();
    settle();
    EXPECT_TRUE(monitor.isScreenLocked());
}
