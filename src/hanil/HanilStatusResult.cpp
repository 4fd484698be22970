#include "hanil/HanilStatusResult.h"

#include "backend/DateHelpers.h"
#include "backend/JsonRowReader.h"

namespace corvel {

std::optional<HanilStatusResult> HanilStatusResult::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    HanilStatusResult s;
    s.hasPipeline = r.requiredBool("has_pipeline");
    s.stalledReason = r.optionalText("stalled_reason");
    s.processedUntil = r.optional<QDateTime>("processed_until", [](const QJsonValue& v) -> std::optional<QDateTime> {
        return v.isString() ? parseISO8601(v.toString()) : std::nullopt;
    });
    s.migrateDone = r.requiredBool("migrate_done");
    if (!r.ok()) return std::nullopt;
    return s;
}

} // namespace corvel
