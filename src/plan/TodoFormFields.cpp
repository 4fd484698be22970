#include "plan/TodoFormFields.h"

#include "backend/DateHelpers.h"

namespace corvel::TodoFormFields {

QDateTime withKoreanDay(const QDateTime& instant, int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid()) return instant;
    const QDateTime local = instant.toTimeZone(kstTimeZone());
    return QDateTime(date, local.time(), kstTimeZone()).toUTC();
}

QDateTime withKoreanTime(const QDateTime& instant, int hour, int minute)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return instant;
    const QDateTime local = instant.toTimeZone(kstTimeZone());
    const QTime time(hour, minute, local.time().second(), local.time().msec());
    return QDateTime(local.date(), time, kstTimeZone()).toUTC();
}

int urgencyIndex(std::optional<TodoUrgency> urgency)
{
    if (!urgency) return 0;
    return *urgency == TodoUrgency::Urgent ? 1 : 2;
}

std::optional<TodoUrgency> urgencyAt(int index)
{
    if (index == 1) return TodoUrgency::Urgent;
    if (index == 2) return TodoUrgency::Important;
    return std::nullopt;
}

QStringList menuItems(const QStringList& names)
{
    return QStringList{QStringLiteral("없음")} + names;
}

int menuIndex(const QStringList& names, const std::optional<QString>& name)
{
    if (!name) return 0;
    const qsizetype at = names.indexOf(*name);
    return at < 0 ? -1 : int(at) + 1;
}

} // namespace corvel::TodoFormFields
