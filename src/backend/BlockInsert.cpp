#include "backend/BlockInsert.h"

#include "backend/DateHelpers.h"
#include "backend/DeviceIdentity.h"
#include "backend/ActivityBlock.h"
#include "core/UuidText.h"

#include <QJsonArray>

namespace corvel {

BlockInsert::BlockInsert(const ActivityBlock& block, const QUuid& user, const DeviceIdentity& device)
    : id(canonicalUuidText(block.id))
    , userId(canonicalUuidText(user))
    , startedAt(backendTimestampFormatter().format(block.startedAt))
    , endedAt(backendTimestampFormatter().format(block.endedAt))
    , appName(block.appName)
    , windowTitle(block.windowTitle)
    , url(block.url)
    , ocrSummary(block.ocrSummary)
    , source(block.source)
    , workContext(block.workContext)
    , deviceId(device.id)
    , deviceName(device.name)
    , inputMinutes(block.inputMinutes)
{
    if (block.projectId) projectId = canonicalUuidText(*block.projectId);
}

QJsonObject BlockInsert::toJson() const
{
    QJsonObject o;
    auto put = [&](const char* key, const std::optional<QString>& v) {
        if (v) o.insert(QLatin1String(key), *v);
    };
    o.insert(QLatin1String("id"), id);
    o.insert(QLatin1String("user_id"), userId);
    o.insert(QLatin1String("started_at"), startedAt);
    o.insert(QLatin1String("ended_at"), endedAt);
    o.insert(QLatin1String("app_name"), appName);
    put("window_title", windowTitle);
    put("url", url);
    put("ocr_summary", ocrSummary);
    put("project_id", projectId);
    o.insert(QLatin1String("source"), source);
    put("work_context", workContext);
    put("device_id", deviceId);
    put("device_name", deviceName);
    if (inputMinutes) {
        QJsonArray minutes;
        for (const qint64 m : *inputMinutes) minutes.append(m);
        o.insert(QLatin1String("input_minutes"), minutes);
    }
    return o;
}

} // namespace corvel
