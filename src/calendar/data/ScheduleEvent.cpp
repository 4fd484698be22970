#include "calendar/data/ScheduleEvent.h"

#include "backend/DateHelpers.h"

namespace corvel {

const DatePatternFormatter& scheduleClockFormatter()
{
    // "Asia/Seoul" has kept the fixed +9 h offset since 1988, so the fixed zone stands for it.
    static const DatePatternFormatter formatter = kstDateFormatter(QStringLiteral("en_US_POSIX"), QStringLiteral("HH:mm"));
    return formatter;
}

QString ScheduleEvent::timeRangeText() const
{
    const auto& clock = scheduleClockFormatter();
    return clock.format(start) + u'\u2013' + clock.format(end);
}

QString formatScheduleDuration(qint64 minutes)
{
    const qint64 hours = minutes / 60; // truncates toward zero
    const qint64 rest = minutes - 60 * hours;
    if (minutes > -60 && minutes < 60) return QString::number(rest) + QStringLiteral("분");
    if (rest == 0) return QString::number(hours) + QStringLiteral("시간");
    return QString::number(hours) + QStringLiteral("시간 ") + QString::number(rest) + QStringLiteral("분");
}

std::optional<QDateTime> parseScheduleDate(QStringView text)
{
    if (auto date = parseISO8601(text, FractionalSeconds::Required)) return date;
    if (auto date = parseISO8601(text, FractionalSeconds::Forbidden)) return date;
    return kstDateFormatter(QStringLiteral("en_US_POSIX"), QStringLiteral("yyyy-MM-dd")).parse(text);
}

} // namespace corvel
