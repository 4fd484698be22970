#include "platform/QuitSignals.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

TEST(QuitSignals, Sigterm_EndsTheEventLoopCleanly)
{
    corvel::quitOnTerminationSignals();
    bool timedOut = false;
    // Bound to this test's scope: a timer left behind would fire in a later test's event loop.
    QObject scope;
    QTimer::singleShot(0, &scope, [] { std::raise(SIGTERM); });
    QTimer::singleShot(5'000, &scope, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
}
