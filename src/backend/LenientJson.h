#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace corvel {

// Scalar members of JSON bodies the server writes inside a row (report and briefing content),
// read leniently: a member that is missing, null or of another kind gives none and the caller
// takes its default. Nothing is converted: "12" is no number.

std::optional<QString> lenientText(const QJsonObject& o, const char* key);
// A JSON number without a fraction that fits 64 bits; 12.5 or "12" is none.
std::optional<qint64> lenientWhole(const QJsonObject& o, const char* key);
// Any JSON number.
std::optional<double> lenientNumber(const QJsonObject& o, const char* key);
std::optional<bool> lenientBool(const QJsonObject& o, const char* key);

} // namespace corvel
