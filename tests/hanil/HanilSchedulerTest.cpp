#include "FakeHanilRepository.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "backend/BackendError.h"
#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/UserDefaults.h"
#include "hanil/HanilScheduler.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// The machine runs in Los Angeles; every time below is Korean.
class HanilSchedulerTest : public ::testing::Test {
protected:
    void at(int hour, int minute, int day = 5)
    {
        clock.set(QDateTime(QDate(2024, 3, day), QTime(hour, minute), kstTimeZone()));
    }

    void switchedOn(int hour = 22)
    {
        defaults.setBool(HanilScheduler::enabledKey, true);
        defaults.setInteger(HanilScheduler::hourKey, hour);
    }

    std::optional<QString> lastRun() const { return defaults.text(HanilScheduler::lastRunDateKey); }

    ScopedTimeZone zone { "America/Los_Angeles" };
    ManualClock clock;
    UserDefaults defaults;
    FakeHanilRepository repository;
};

} // namespace

TEST_F(HanilSchedulerTest, StartCatchesUpOnlyOnceTheHourHasPassed)
{
    switchedOn();
    at(23, 40);
    HanilScheduler late(repository, defaults, clock);
    late.start();
    EXPECT_EQ(repository.count("requestNow"), 1);
    EXPECT_EQ(lastRun(), QStringLiteral("2024-03-05"));

    defaults.remove(HanilScheduler::lastRunDateKey);
    at(21, 0, 6);
    HanilScheduler early(repository, defaults, clock);
    early.start();
    EXPECT_EQ(repository.count("requestNow"), 1);
    EXPECT_EQ(lastRun(), std::nullopt);

    const auto* timer = early.findChild<QTimer*>();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60'000);
}

TEST_F(HanilSchedulerTest, TicksRequestInTheFirstTwoMinutesOfTheHour)
{
    switchedOn();
    const struct {
        int hour, minute;
        bool requests;
    } cases[] = { { 22, 0, true }, { 22, 1, true }, { 22, 2, false }, { 21, 59, false }, { 23, 0, false } };
    for (const auto& c : cases) {
        defaults.remove(HanilScheduler::lastRunDateKey);
        repository.calls.clear();
        at(c.hour, c.minute);
        HanilScheduler scheduler(repository, defaults, clock);
        scheduler.tick();
        EXPECT_EQ(repository.count("requestNow"), c.requests ? 1 : 0) << c.hour << ":" << c.minute;
    }
}

TEST_F(HanilSchedulerTest, ADayAlreadyUsedBlocksCatchUpAndTicksEvenAfterTheHourMoves)
{
    switchedOn();
    defaults.setText(HanilScheduler::lastRunDateKey, QStringLiteral("2024-03-05"));
    at(23, 0);
    HanilScheduler scheduler(repository, defaults, clock);
    scheduler.start();
    scheduler.setHour(23);
    scheduler.tick();
    EXPECT_EQ(repository.count("requestNow"), 0);

    at(23, 0, 6); // the next Korean day
    scheduler.tick();
    EXPECT_EQ(repository.count("requestNow"), 1);
}

TEST_F(HanilSchedulerTest, HourIsClampedAndStoredAndAnUnreadableStoredHourIs22)
{
    HanilScheduler scheduler(repository, defaults, clock);
    EXPECT_FALSE(scheduler.enabled());
    EXPECT_EQ(scheduler.hour(), 22);
    int hourChanged = 0;
    QObject::connect(&scheduler, &HanilScheduler::hourChanged, [&] { ++hourChanged; });

    scheduler.setHour(30);
    EXPECT_EQ(scheduler.hour(), 23);
    EXPECT_EQ(defaults.integer(HanilScheduler::hourKey), 23);
    scheduler.setHour(-5);
    EXPECT_EQ(scheduler.hour(), 0);
    EXPECT_EQ(defaults.integer(HanilScheduler::hourKey), 0);
    EXPECT_EQ(hourChanged, 2);
    // A binding that wrote 30 again hears back, so it can show the clamped hour.
    scheduler.setHour(-1);
    EXPECT_EQ(hourChanged, 3);

    scheduler.setEnabled(true);
    EXPECT_EQ(defaults.boolValue(HanilScheduler::enabledKey), true);

    defaults.setText(HanilScheduler::hourKey, QStringLiteral("9"));
    EXPECT_EQ(HanilScheduler(repository, defaults, clock).hour(), 22);
    defaults.setInteger(HanilScheduler::hourKey, 40); // stored out of range: read as it stands
    EXPECT_EQ(HanilScheduler(repository, defaults, clock).hour(), 40);
}

TEST_F(HanilSchedulerTest, SwitchingOnLateRunsNoCatchUp)
{
    at(21, 0);
    HanilScheduler scheduler(repository, defaults, clock);
    scheduler.start();
    at(22, 30);
    scheduler.setEnabled(true);
    scheduler.tick();
    EXPECT_EQ(repository.count("requestNow"), 0);

    at(21, 59, 6);
    scheduler.tick();
    at(22, 0, 6);
    scheduler.tick();
    EXPECT_EQ(repository.count("requestNow"), 1);
}

TEST_F(HanilSchedulerTest, AFailingRequestStillUsesUpTheDay)
{
    switchedOn();
    repository.failWith("requestNow", [] { throw NoSessionError(); });
    at(22, 0);
    HanilScheduler scheduler(repository, defaults, clock);
    scheduler.tick();
    EXPECT_EQ(lastRun(), QStringLiteral("2024-03-05"));
    at(22, 1);
    scheduler.tick();
    EXPECT_EQ(repository.count("requestNow"), 1);
}

TEST_F(HanilSchedulerTest, ACatchUpAndATickAcrossOneAwaitMakeOneRequest)
{
    switchedOn();
    repository.held << "requestNow";
    at(22, 0);
    HanilScheduler scheduler(repository, defaults, clock);
    scheduler.start(); // the catch-up's request is out and waiting
    scheduler.tick();
    scheduler.start();
    repository.release();
    EXPECT_TRUE(waitUntil([&] { return repository.inFlight == 0; }));
    EXPECT_EQ(repository.count("requestNow"), 1);
}
