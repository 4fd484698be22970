#include "backend/FocusDeviceRow.h"

#include "backend/JsonRowReader.h"

namespace corvel {

std::optional<FocusDeviceRow> FocusDeviceRow::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    FocusDeviceRow row;
    row.deviceId = r.requiredText("device_id");
    row.name = r.requiredText("name");
    row.model = r.optionalText("model");
    row.appVersion = r.optionalText("app_version");
    row.lastSeenAt = r.requiredText("last_seen_at");
    if (!r.ok()) return std::nullopt;
    return row;
}

} // namespace corvel
