#include "dayplan/DayPlanMath.h"

#include "backend/DateHelpers.h"

#include <algorithm>

namespace corvel::DayPlanMath {

namespace {

QDateTime startOfDay(const QDateTime& day)
{
    return QDateTime(day.toTimeZone(kstTimeZone()).date(), QTime(0, 0), kstTimeZone());
}

} // namespace

QDateTime dateAtMinute(int minute, const QDateTime& day)
{
    return startOfDay(day).addSecs(qint64(minute) * 60).toUTC();
}

int minuteOfDay(const QDateTime& date, const QDateTime& day)
{
    const qint64 minutes = startOfDay(day).secsTo(date) / 60; // truncates toward zero
    return int(std::clamp<qint64>(minutes, 0, 1440));
}

bool isEndOfDayTime(const QDateTime& date)
{
    const QTime time = date.toTimeZone(kstTimeZone()).time();
    return time.hour() == 23 && time.minute() == 59;
}

std::optional<int> timedDeadlineMinute(const std::optional<QDateTime>& deadline, const QDateTime& day)
{
    if (!deadline || isEndOfDayTime(*deadline)) return std::nullopt;
    if (deadline->toTimeZone(kstTimeZone()).date() != day.toTimeZone(kstTimeZone()).date()) return std::nullopt;
    return minuteOfDay(*deadline, day);
}

} // namespace corvel::DayPlanMath
