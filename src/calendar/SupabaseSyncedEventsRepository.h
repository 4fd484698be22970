#pragma once

#include "calendar/GoogleOAuthClient.h"
#include "calendar/SyncedEventsRepository.h"

namespace corvel {

class SupabaseSync;

// "synced_events" through the backend client, and the calendar function's "events".
class SupabaseSyncedEventsRepository final : public SyncedEventsRepository {
public:
    SupabaseSyncedEventsRepository(SupabaseSync& sync, GoogleOAuthClient oauth);

    QCoro::Task<QList<ScheduleEvent>> fetchEvents(QDateTime day) override;
    QCoro::Task<QList<ScheduleEvent>> fetchLiveEvents() override;

    // The function's answer to events, sorted by start (stable). A body that is not JSON fails
    // with DecodingError: a broken answer must not pass for an empty day.
    static QList<ScheduleEvent> makeLiveEvents(const QByteArray& body);

private:
    SupabaseSync& m_sync;
    GoogleOAuthClient m_oauth;
};

} // namespace corvel
