#include "core/Clock.h"

namespace corvel {

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

} // namespace corvel
