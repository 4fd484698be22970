#include "RunSync.h"

#include "core/Sleeper.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;
using namespace std::chrono_literals;

TEST(Sleeper, WaitsItsTimeAndACancellerEndsItEarly)
{
    QElapsedTimer elapsed;
    elapsed.start();
    runSync(timerSleeper()(30ms));
    EXPECT_GE(elapsed.elapsed(), 25);

    SleepCanceller canceller;
    const Sleeper sleep = timerSleeper(&canceller);
    elapsed.restart();
    QTimer::singleShot(10, &canceller, [&] { canceller.cancelAll(); });
    runSync(sleep(60s));
    EXPECT_LT(elapsed.elapsed(), 5'000);
}
