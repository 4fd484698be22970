#pragma once

#include "platform/SessionEventSource.h"

namespace corvel::test {

// Announces lock and sleep when the test says so.
class FakeSessionEventSource final : public SessionEventSource {
public:
    void lock() { Q_EMIT screenLocked(); }
    void unlock() { Q_EMIT screenUnlocked(); }
    void sleep() { Q_EMIT willSleep(); }
    void wake() { Q_EMIT didWake(); }
};

} // namespace corvel::test
