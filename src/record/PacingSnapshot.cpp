#include "record/PacingSnapshot.h"

#include <QJsonObject>

#include <cmath>

namespace corvel {

namespace {

QString text(const QJsonObject& o, const char* key, const QString& fallback)
{
    const auto v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}

// A JSON number without a fraction; a text or a fraction is none.
std::optional<qint64> whole(const QJsonObject& o, const char* key)
{
    const auto v = o.value(QLatin1String(key));
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || std::abs(d) >= 9.2e18) return std::nullopt;
    return qint64(d);
}

std::optional<double> number(const QJsonObject& o, const char* key)
{
    const auto v = o.value(QLatin1String(key));
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

} // namespace

std::optional<PacingSnapshot> PacingSnapshot::fromJson(const QJsonValue& value)
{
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    PacingSnapshot s;
    s.goalId = text(o, "goalId", {});
    s.title = text(o, "title", {});
    s.horizon = text(o, "horizon", s.horizon);
    s.remainingDays = whole(o, "remainingDays");
    const auto confirmed = o.value(QLatin1String("deadlineConfirmed"));
    s.deadlineConfirmed = confirmed.isBool() && confirmed.toBool();
    s.actualWeeklyMin = whole(o, "actualWeeklyMin");
    s.requiredWeeklyMin = whole(o, "requiredWeeklyMin");
    s.gap = number(o, "gap");
    s.urgency = number(o, "urgency").value_or(0);
    s.priorityScore = number(o, "priorityScore").value_or(0);
    s.confidence = text(o, "confidence", s.confidence);
    s.reasonLine = text(o, "reasonLine", {});
    return s;
}

} // namespace corvel
