#include "projects/LocalDay.h"

#include "backend/DateHelpers.h"

namespace corvel {

QDateTime LocalDay::startOfDay(const QDateTime& instant) const
{
    if (!instant.isValid())
        return {};
    return instant.toTimeZone(m_zone).date().startOfDay(m_zone).toUTC();
}

QDateTime LocalDay::addDays(const QDateTime& instant, int days) const
{
    if (!instant.isValid())
        return {};
    return instant.toTimeZone(m_zone).addDays(days).toUTC();
}

int LocalDay::daysBetween(const QDateTime& from, const QDateTime& to) const
{
    return calendarDaysBetween(from, to, m_zone);
}

} // namespace corvel
