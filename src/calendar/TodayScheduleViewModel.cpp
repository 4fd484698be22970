#include "calendar/TodayScheduleViewModel.h"

#include "backend/BackendClient.h"
#include "backend/DateHelpers.h"
#include "backend/FocusSessionState.h"
#include "calendar/SyncedEventsRepository.h"
#include "core/Clock.h"
#include "core/Error.h"
#include "core/UserDefaults.h"

#include <QPointer>

namespace corvel {

TodayScheduleViewModel::TodayScheduleViewModel(SyncedEventsRepository* repository, const FocusSessionState* session,
                                               Clock& clock, UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_repository(repository)
    , m_session(session)
    , m_clock(clock)
    , m_defaults(defaults)
{
}

void TodayScheduleViewModel::setEvents(QList<ScheduleEvent> events)
{
    if (events == m_events) return;
    m_events = std::move(events);
    Q_EMIT eventsChanged();
}

void TodayScheduleViewModel::recordDiagnostic(const QString& key, const QString& message)
{
    m_defaults.setText(key, isoPlainFormatter().format(m_clock.now()) + u' ' + message);
}

QCoro::Task<void> TodayScheduleViewModel::load(QDateTime day, bool force)
{
    if (!m_repository || !m_session || !m_session->isSignedIn()) {
        setEvents({});
        co_return;
    }
    const QDateTime now = m_clock.now();
    if (!force && m_lastLoadedAt && m_lastLoadedAt->secsTo(now) < reloadGuardSeconds) co_return;
    m_lastLoadedAt = now;

    QPointer<TodayScheduleViewModel> self(this);
    SyncedEventsRepository* repository = m_repository;
    std::exception_ptr liveFailure;
    try {
        const QList<ScheduleEvent> live = co_await repository->fetchLiveEvents();
        if (!self) co_return;
        setEvents(live);
        recordDiagnostic(QString::fromLatin1(lastResultKey), QStringLiteral("server events=%1").arg(live.size()));
        co_return;
    } catch (...) {
        liveFailure = std::current_exception();
    }
    // At the application's end the clock and the settings this records to may be gone already.
    if (!self || networkRequestsEnding()) co_return;
    recordDiagnostic(QString::fromLatin1(lastErrorKey), QStringLiteral("server ") + describe(liveFailure));
    try {
        const QList<ScheduleEvent> stored = co_await repository->fetchEvents(day);
        if (!self) co_return;
        setEvents(stored);
        recordDiagnostic(QString::fromLatin1(lastResultKey), QStringLiteral("table events=%1").arg(stored.size()));
    } catch (...) {
        if (!self || networkRequestsEnding()) co_return;
        recordDiagnostic(QString::fromLatin1(lastErrorKey), QStringLiteral("table ") + describe(std::current_exception()));
    }
}

} // namespace corvel
