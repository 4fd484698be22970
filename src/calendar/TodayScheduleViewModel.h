#pragma once

#include "calendar/data/ScheduleEvent.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>

#include <optional>

namespace corvel {

class Clock;
class FocusSessionState;
class SyncedEventsRepository;
class UserDefaults;

// Today's events for the day plan: the live function first, the synced table when it fails,
// at most once per 300 s unless forced. Main thread only.
class TodayScheduleViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 reloadGuardSeconds = 300;
    static constexpr auto lastResultKey = "lastScheduleResult";
    static constexpr auto lastErrorKey = "lastScheduleError";

    TodayScheduleViewModel(SyncedEventsRepository* repository, const FocusSessionState* session, Clock& clock,
                           UserDefaults& defaults, QObject* parent = nullptr);

    QList<ScheduleEvent> events() const { return m_events; }
    std::optional<QDateTime> lastLoadedAt() const { return m_lastLoadedAt; }

    // Never fails; when both sources fail the events stay as they were.
    QCoro::Task<void> load(QDateTime day, bool force);

Q_SIGNALS:
    void eventsChanged();

private:
    void setEvents(QList<ScheduleEvent> events);
    void recordDiagnostic(const QString& key, const QString& message);

    SyncedEventsRepository* m_repository;
    const FocusSessionState* m_session;
    Clock& m_clock;
    UserDefaults& m_defaults;
    QList<ScheduleEvent> m_events;
    std::optional<QDateTime> m_lastLoadedAt;
};

} // namespace corvel
