#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

namespace corvel {

// Waits the given time; tests hand in one that returns at once and moves a manual clock.
using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

// Ends every wait of the sleepers made with it at once (the wait returns early, it does not
// fail), e.g. when their owner goes away.
class SleepCanceller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void cancelAll() { Q_EMIT cancelled(); }

Q_SIGNALS:
    void cancelled();
};

// A wait on a main-thread timer; with a canceller it may end early.
Sleeper timerSleeper(QPointer<SleepCanceller> canceller = {});

} // namespace corvel
