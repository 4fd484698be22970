#include "backend/ActivityBlock.h"

#include "backend/DateHelpers.h"
#include "backend/JsonRowReader.h"
#include "core/UuidText.h"

#include <QJsonValue>

namespace corvel {

namespace {

QString jsonDateText(const QDateTime& date)
{
    return backendTimestampFormatter().format(date);
}

std::optional<QDateTime> jsonDate(const QJsonValue& value)
{
    return value.isString() ? parseISO8601(value.toString()) : std::nullopt;
}

std::optional<QString> optionalJsonText(const QJsonValue& value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<QUuid> uuid(const QJsonValue& value)
{
    return value.isString() ? parseUuidText(value.toString()) : std::nullopt;
}

void putIfPresent(QJsonObject& json, const char* key, const std::optional<QString>& text)
{
    if (text)
        json.insert(QLatin1String(key), *text);
}

} // namespace

std::optional<ActivityBlock> ActivityBlock::fromJson(const QJsonObject& json)
{
    const std::optional<QUuid> id = uuid(json.value(QLatin1String("id")));
    const std::optional<QDateTime> startedAt = jsonDate(json.value(QLatin1String("started_at")));
    const std::optional<QDateTime> endedAt = jsonDate(json.value(QLatin1String("ended_at")));
    const std::optional<QString> appName = optionalJsonText(json.value(QLatin1String("app_name")));
    const std::optional<QString> source = optionalJsonText(json.value(QLatin1String("source")));
    if (!id || !startedAt || !endedAt || !appName || !source)
        return std::nullopt;

    ActivityBlock block;
    block.id = *id;
    block.startedAt = *startedAt;
    block.endedAt = *endedAt;
    block.appName = *appName;
    block.source = *source;
    // Missing or null gives none; a member of the wrong kind makes the whole object unreadable.
    JsonRowReader reader(json);
    block.userId = reader.optional<QUuid>("user_id", uuid);
    block.windowTitle = reader.optionalText("window_title");
    block.url = reader.optionalText("url");
    block.ocrSummary = reader.optionalText("ocr_summary");
    block.projectId = reader.optional<QUuid>("project_id", uuid);
    block.createdAt = reader.optional<QDateTime>("created_at", jsonDate);
    block.workContext = reader.optionalText("work_context");
    if (!reader.ok())
        return std::nullopt;
    return block;
}

QJsonObject ActivityBlock::toJson() const
{
    QJsonObject json;
    json.insert(QLatin1String("id"), canonicalUuidText(id));
    if (userId)
        json.insert(QLatin1String("user_id"), canonicalUuidText(*userId));
    json.insert(QLatin1String("started_at"), jsonDateText(startedAt));
    json.insert(QLatin1String("ended_at"), jsonDateText(endedAt));
    json.insert(QLatin1String("app_name"), appName);
    putIfPresent(json, "window_title", windowTitle);
    putIfPresent(json, "url", url);
    putIfPresent(json, "ocr_summary", ocrSummary);
    if (projectId)
        json.insert(QLatin1String("project_id"), canonicalUuidText(*projectId));
    json.insert(QLatin1String("source"), source);
    if (createdAt)
        json.insert(QLatin1String("created_at"), jsonDateText(*createdAt));
    putIfPresent(json, "work_context", workContext);
    return json;
}

} // namespace corvel
