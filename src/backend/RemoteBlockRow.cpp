#include "backend/RemoteBlockRow.h"

#include "backend/DateHelpers.h"
#include "backend/JsonRowReader.h"
#include "backend/ActivityBlock.h"
#include "core/UuidText.h"

namespace corvel {

namespace {

std::optional<QDateTime> readInstant(const QString& text)
{
    // Fresh readers per row, as the text is read unchanged: with a fraction, else without.
    if (auto t = isoTimestampFormatter(true).parse(text)) return t;
    return isoTimestampFormatter(false).parse(text);
}

} // namespace

const QString& RemoteBlockRow::selectColumns()
{
    static const QString columns = QStringLiteral(
        "id, started_at, ended_at, app_name, window_title, url, project_id, inferred_project_id, "
        "activity_summary, activity_confidence, device_id, device_name, input_minutes");
    return columns;
}

std::optional<RemoteBlockRow> RemoteBlockRow::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    RemoteBlockRow row;
    row.id = r.requiredText("id");
    row.startedAt = r.requiredText("started_at");
    row.endedAt = r.requiredText("ended_at");
    row.appName = r.requiredText("app_name");
    row.windowTitle = r.optionalText("window_title");
    row.url = r.optionalText("url");
    row.projectId = r.optionalText("project_id");
    row.inferredProjectId = r.optionalText("inferred_project_id");
    row.activitySummary = r.optionalText("activity_summary");
    row.activityConfidence = r.optionalDouble("activity_confidence");
    row.deviceId = r.optionalText("device_id");
    row.deviceName = r.optionalText("device_name");
    row.inputMinutes = r.optionalIntegers("input_minutes");
    if (!r.ok()) return std::nullopt;
    return row;
}

std::optional<ActivityBlock> RemoteBlockRow::activityBlock() const
{
    const auto parsedId = parseUuidText(id);
    if (!parsedId) return std::nullopt;
    const auto start = readInstant(startedAt);
    if (!start) return std::nullopt;
    const auto end = readInstant(endedAt);
    if (!end || *end <= *start) return std::nullopt;

    ActivityBlock block;
    block.id = *parsedId;
    block.startedAt = *start;
    block.endedAt = *end;
    block.appName = appName;
    block.windowTitle = windowTitle;
    block.url = url;
    block.projectId = parseOptionalUuidText(projectId);
    block.source = QStringLiteral("mac");
    block.activitySummary = activitySummary;
    block.activityConfidence = activityConfidence;
    block.inferredProjectId = parseOptionalUuidText(inferredProjectId);
    block.pinned = false;
    block.deviceId = deviceId;
    block.deviceName = deviceName;
    block.inputMinutes = inputMinutes;
    return block;
}

} // namespace corvel
