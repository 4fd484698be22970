#pragma once

#include <QString>

#include <optional>

namespace corvel {

// Minutes rounded to a whole number, halves away from zero; none when the value is not finite
// or does not fit a 64-bit integer.
std::optional<qint64> roundedMinutes(double value);

// Minutes as Korean text, rounded halves away from zero: 59.4 → "59분", 59.5 → "1시간",
// 125.4 → "2시간 5분". Unlike formatKoreanDuration a negative total keeps its sign ("-1분"); a
// value that is not finite or too large to count reads as 0.
QString hanilDurationText(double minutes);

} // namespace corvel
