#pragma once

#include "calendar/data/ScheduleEvent.h"

#include <QCoroTask>
#include <QList>

namespace corvel {

// Today's events from the calendar function or from the synced table.
class SyncedEventsRepository {
public:
    virtual ~SyncedEventsRepository() = default;
    // The events whose start lies in the Korean day of `day`, in the table's order.
    virtual QCoro::Task<QList<ScheduleEvent>> fetchEvents(QDateTime day) = 0;
    // The function's events, sorted by start.
    virtual QCoro::Task<QList<ScheduleEvent>> fetchLiveEvents() = 0;
};

} // namespace corvel
