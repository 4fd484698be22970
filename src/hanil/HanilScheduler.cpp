#include "hanil/HanilScheduler.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "core/UserDefaults.h"
#include "hanil/HanilRepository.h"

#include <QTimeZone>

#include <algorithm>
#include <climits>

namespace corvel {

HanilScheduler::HanilScheduler(HanilRepository& repository, UserDefaults& defaults, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_repository(repository)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_timer(new QTimer(this))
{
    const QString hourKeyText = QString::fromLatin1(hourKey);
    m_enabled = m_defaults.boolValue(QString::fromLatin1(enabledKey)).value_or(false);
    // An hour stored out of range is read as it stands; the next setting clamps it. One too
    // large for an int is no hour at all.
    const auto stored = m_defaults.integer(hourKeyText);
    m_hour = stored && *stored >= INT_MIN && *stored <= INT_MAX ? int(*stored) : defaultHour;
    m_timer->setInterval(60'000);
    connect(m_timer, &QTimer::timeout, this, &HanilScheduler::tick);
}

void HanilScheduler::setEnabled(bool enabled)
{
    m_defaults.setBool(QString::fromLatin1(enabledKey), enabled);
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

void HanilScheduler::setHour(int hour)
{
    const int clamped = std::clamp(hour, 0, 23);
    m_defaults.setInteger(QString::fromLatin1(hourKey), clamped);
    if (m_hour == clamped) {
        // A clamped value still differs from what a binding wrote; let it read the stored hour back.
        if (clamped != hour) Q_EMIT hourChanged();
        return;
    }
    m_hour = clamped;
    Q_EMIT hourChanged();
}

void HanilScheduler::start()
{
    if (m_started) return;
    m_started = true;
    if (m_enabled) catchUp();
    m_timer->start();
}

void HanilScheduler::tick()
{
    if (!m_enabled) return;
    const QTime now = m_clock.now().toTimeZone(kstTimeZone()).time();
    if (now.hour() != m_hour || now.minute() >= 2) return;
    const QString key = todayKey();
    if (ranOn(key)) return;
    run(key);
}

QString HanilScheduler::todayKey() const
{
    return kstDayKeyFormatter().format(m_clock.now());
}

bool HanilScheduler::ranOn(const QString& dayKey) const
{
    return m_defaults.text(QString::fromLatin1(lastRunDateKey)) == dayKey;
}

void HanilScheduler::catchUp()
{
    const QString key = todayKey();
    if (ranOn(key)) return;
    if (m_clock.now().toTimeZone(kstTimeZone()).time().hour() < m_hour) return;
    run(key);
}

void HanilScheduler::run(const QString& dayKey)
{
    // Stored before anything is sent: a check that comes while the request is out sees the day
    // as used.
    m_defaults.setText(QString::fromLatin1(lastRunDateKey), dayKey);
    spawn(request(QPointer(this)));
}

QCoro::Task<void> HanilScheduler::request(QPointer<HanilScheduler> self)
{
    if (!self) co_return;
    // The answer, accepted or declined, changes nothing here; a failure waits for tomorrow.
    co_await self->m_repository.requestNow();
}

} // namespace corvel
