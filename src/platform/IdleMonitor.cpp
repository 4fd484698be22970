#include "platform/IdleMonitor.h"

#include "platform/InputIdleSource.h"
#include "platform/SessionEventSource.h"

#include <QPointer>

namespace corvel {

IdleMonitor::IdleMonitor(InputIdleSource& input, SessionEventSource& session, QObject* parent)
    : QObject(parent), m_input(input), m_session(session)
{
}

IdleMonitor::IdleMonitor(QObject* parent)
    : IdleMonitor(InputIdleSource::system(), SessionEventSource::system(), parent)
{
}

void IdleMonitor::start()
{
    stop();
    m_observers << connect(&m_session, &SessionEventSource::screenLocked, this,
                           [this] { setScreenLockedLater(true); });
    m_observers << connect(&m_session, &SessionEventSource::screenUnlocked, this,
                           [this] { setScreenLockedLater(false); });
    m_observers << connect(&m_session, &SessionEventSource::willSleep, this,
                           [this] { setSystemAsleepLater(true); });
    m_observers << connect(&m_session, &SessionEventSource::didWake, this,
                           [this] { setSystemAsleepLater(false); });
}

void IdleMonitor::stop()
{
    for (const auto& c : std::as_const(m_observers)) disconnect(c);
    m_observers.clear();
}

// The flag changes after the announcement's handler has returned, as a separate main-thread
// step, so observers never see it change inside another object's signal emission.
void IdleMonitor::setScreenLockedLater(bool value)
{
    QMetaObject::invokeMethod(
        this,
        [self = QPointer(this), value] {
            if (!self || self->m_isScreenLocked == value) return;
            self->m_isScreenLocked = value;
            Q_EMIT self->isScreenLockedChanged();
        },
        Qt::QueuedConnection);
}

void IdleMonitor::setSystemAsleepLater(bool value)
{
    QMetaObject::invokeMethod(
        this,
        [self = QPointer(this), value] {
            if (!self || self->m_isSystemAsleep == value) return;
            self->m_isSystemAsleep = value;
            Q_EMIT self->isSystemAsleepChanged();
        },
        Qt::QueuedConnection);
}

std::optional<double> IdleMonitor::secondsSinceLastInput() const
{
    return m_input.secondsSinceLastInput();
}

bool IdleMonitor::isAway() const
{
    if (m_isScreenLocked) return true;
    if (const auto idle = m_input.secondsSinceLastInput(); idle && *idle >= awayAfterSeconds) return true;
    return m_isSystemAsleep;
}

} // namespace corvel
