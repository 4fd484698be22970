#include "hanil/HanilDay.h"

#include "backend/DateHelpers.h"
#include "backend/JsonRowReader.h"
#include "hanil/HanilRows.h"

namespace corvel {

std::optional<HanilHourTop> HanilHourTop::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    HanilHourTop t;
    t.hanilId = r.optionalText("hanil_id");
    t.minutes = r.requiredDouble("minutes");
    if (!r.ok()) return std::nullopt;
    return t;
}

std::optional<HanilHourEntry> HanilHourEntry::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    HanilHourEntry e;
    e.hour = r.requiredInteger("hour");
    e.away = r.requiredDouble("away");
    e.active = r.requiredDouble("active");
    e.level = r.requiredInteger("level");
    e.top = r.optionalObjects<HanilHourTop>("top");
    if (!r.ok()) return std::nullopt;
    return e;
}

std::optional<HanilAllocationEntry> HanilAllocationEntry::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    HanilAllocationEntry e;
    e.projectId = r.optionalText("project_id");
    e.minutes = r.requiredDouble("minutes");
    if (!r.ok()) return std::nullopt;
    return e;
}

std::optional<HanilCalendarEntry> HanilCalendarEntry::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    HanilCalendarEntry e;
    e.title = r.requiredText("title");
    e.start = r.requiredText("start");
    e.end = r.requiredText("end");
    e.status = r.requiredText("status");
    e.hanilId = r.optionalText("hanil_id");
    if (!r.ok()) return std::nullopt;
    return e;
}

std::optional<HanilDay> HanilDay::fromRow(const HanilDayRow& row)
{
    const auto day = kstDayKeyFormatter().parse(row.day);
    if (!day) return std::nullopt;
    HanilDay d;
    d.day = *day;
    d.hours = row.hours.value_or(QList<HanilHourEntry>());
    d.allocation = row.allocation.value_or(QList<HanilAllocationEntry>());
    d.workMinutes = row.workMinutes;
    d.restMinutes = row.restMinutes;
    d.calendar = row.calendar.value_or(QList<HanilCalendarEntry>());
    d.verdict = row.verdict;
    d.bestHour = row.bestHour;
    return d;
}

} // namespace corvel
