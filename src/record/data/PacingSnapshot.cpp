#include "record/data/PacingSnapshot.h"

#include "backend/LenientJson.h"

#include <QJsonObject>

namespace corvel {

std::optional<PacingSnapshot> PacingSnapshot::fromJson(const QJsonValue& value)
{
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    PacingSnapshot s;
    s.goalId = lenientText(o, "goalId").value_or(QString());
    s.title = lenientText(o, "title").value_or(QString());
    s.horizon = lenientText(o, "horizon").value_or(s.horizon);
    s.remainingDays = lenientWhole(o, "remainingDays");
    s.deadlineConfirmed = lenientBool(o, "deadlineConfirmed").value_or(false);
    s.actualWeeklyMin = lenientWhole(o, "actualWeeklyMin");
    s.requiredWeeklyMin = lenientWhole(o, "requiredWeeklyMin");
    s.gap = lenientNumber(o, "gap");
    s.urgency = lenientNumber(o, "urgency").value_or(0);
    s.priorityScore = lenientNumber(o, "priorityScore").value_or(0);
    s.confidence = lenientText(o, "confidence").value_or(s.confidence);
    s.reasonLine = lenientText(o, "reasonLine").value_or(QString());
    return s;
}

} // namespace corvel
