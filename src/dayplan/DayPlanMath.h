#pragma once

#include <QDateTime>

#include <optional>

namespace corvel {

// Minutes of a plan day (0 at its start, 1440 at its end) in Korean time.
namespace DayPlanMath {

// The start of `day`'s day plus `minute` minutes; not clamped.
QDateTime dateAtMinute(int minute, const QDateTime& day);
// Whole minutes from the start of `day`'s day to `date`, clamped to 0…1440.
int minuteOfDay(const QDateTime& date, const QDateTime& day);
// 23:59 stands for a deadline on the day without a time of day; seconds do not matter.
bool isEndOfDayTime(const QDateTime& date);
// The minute of a deadline that has a time of day on `day`'s day; none otherwise.
std::optional<int> timedDeadlineMinute(const std::optional<QDateTime>& deadline, const QDateTime& day);

} // namespace DayPlanMath

} // namespace corvel
