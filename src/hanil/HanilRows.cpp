#include "hanil/HanilRows.h"

#include "backend/JsonRowReader.h"

namespace corvel {

std::optional<HanilRow> HanilRow::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    HanilRow row;
    row.id = r.requiredText("id");
    row.name = r.requiredText("name");
    row.summary = r.optionalText("summary");
    row.kind = r.requiredText("kind");
    row.status = r.requiredText("status");
    row.projectId = r.optionalText("project_id");
    row.todoId = r.optionalText("todo_id");
    row.category = r.optionalText("category");
    row.firstDay = r.optionalText("first_day");
    row.lastDay = r.optionalText("last_day");
    row.totalMinutes = r.requiredDouble("total_minutes");
    row.cues = r.optionalTexts("cues");
    row.locked = r.optionalTexts("locked");
    if (!r.ok()) return std::nullopt;
    return row;
}

std::optional<HanilDayRow> HanilDayRow::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    HanilDayRow row;
    row.day = r.requiredText("day");
    row.hours = r.optionalObjects<HanilHourEntry>("hours");
    row.allocation = r.optionalObjects<HanilAllocationEntry>("allocation");
    row.workMinutes = r.requiredDouble("work_minutes");
    row.restMinutes = r.requiredDouble("rest_minutes");
    row.calendar = r.optionalObjects<HanilCalendarEntry>("calendar");
    row.verdict = r.optionalText("verdict");
    row.bestHour = r.optionalInteger("best_hour");
    if (!r.ok()) return std::nullopt;
    return row;
}

std::optional<HanilSuggestionRow> HanilSuggestionRow::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    HanilSuggestionRow row;
    row.id = r.requiredText("id");
    row.kind = r.requiredText("kind");
    row.title = r.requiredText("title");
    row.hanilIds = r.optionalTexts("hanil_ids");
    row.projectId = r.optionalText("project_id");
    row.minutes = r.requiredDouble("minutes");
    row.day = r.requiredText("day");
    row.status = r.requiredText("status");
    if (!r.ok()) return std::nullopt;
    return row;
}

} // namespace corvel
