#include "core/Sleeper.h"

#include <QCoroTimer>
#include <QTimer>

namespace corvel {

Sleeper timerSleeper(QPointer<SleepCanceller> canceller)
{
    return [canceller](std::chrono::milliseconds duration) -> QCoro::Task<void> {
        QTimer timer;
        timer.setSingleShot(true);
        if (canceller)
            QObject::connect(canceller.data(), &SleepCanceller::cancelled, &timer, [&timer] { timer.start(0); });
        timer.start(duration);
        co_await timer;
    };
}

} // namespace corvel
