#include "backend/LenientJson.h"

#include <cmath>

namespace corvel {

std::optional<QString> lenientText(const QJsonObject& o, const char* key)
{
    const auto v = o.value(QLatin1String(key));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<qint64> lenientWhole(const QJsonObject& o, const char* key)
{
    const auto v = o.value(QLatin1String(key));
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || std::abs(d) >= 9.2e18) return std::nullopt;
    return qint64(d);
}

std::optional<double> lenientNumber(const QJsonObject& o, const char* key)
{
    const auto v = o.value(QLatin1String(key));
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

std::optional<bool> lenientBool(const QJsonObject& o, const char* key)
{
    const auto v = o.value(QLatin1String(key));
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

} // namespace corvel
