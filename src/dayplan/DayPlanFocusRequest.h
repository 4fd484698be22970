#pragma once

#include <QUuid>

namespace corvel {

// The page asks the timeline to bring one block into view and flash it; the serial grows with
// every request, so asking for the same block again is still a change.
struct DayPlanFocusRequest {
    QUuid blockId;
    qint64 serial = 0;

    bool operator==(const DayPlanFocusRequest&) const = default;
};

} // namespace corvel
