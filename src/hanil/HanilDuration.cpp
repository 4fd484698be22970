#include "hanil/HanilDuration.h"

#include <cmath>

namespace corvel {

std::optional<qint64> roundedMinutes(double value)
{
    if (!std::isfinite(value)) return std::nullopt;
    const double rounded = std::round(value);
    // 2^63 is exact as a double; anything at or beyond it would overflow the cast.
    constexpr double limit = 9223372036854775808.0;
    if (rounded >= limit || rounded < -limit) return std::nullopt;
    return static_cast<qint64>(rounded);
}

QString hanilDurationText(double minutes)
{
    const qint64 total = roundedMinutes(minutes).value_or(0);
    const qint64 hours = total / 60;
    const qint64 rest = total % 60;
    if (total < 60) return QString::number(rest) + QStringLiteral("분");
    if (rest == 0) return QString::number(hours) + QStringLiteral("시간");
    return QString::number(hours) + QStringLiteral("시간 ") + QString::number(rest) + QStringLiteral("분");
}

} // namespace corvel
