#include "hanil/HanilMinuteRow.h"

#include "backend/JsonRowReader.h"

namespace corvel {

std::optional<HanilMinuteRow> HanilMinuteRow::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    HanilMinuteRow m;
    m.hanilId = r.requiredText("hanil_id");
    m.day = r.requiredText("day");
    m.hour = r.requiredInteger("hour");
    m.minutes = r.requiredDouble("minutes");
    if (!r.ok()) return std::nullopt;
    return m;
}

} // namespace corvel
