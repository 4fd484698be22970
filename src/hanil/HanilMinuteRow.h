#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace corvel {

// The minutes of one episode in one Korean hour of one day, kept exactly as the backend row.
struct HanilMinuteRow {
    QString hanilId;
    QString day; // the day key, "yyyy-MM-dd"
    qint64 hour = 0;
    double minutes = 0;

    bool operator==(const HanilMinuteRow&) const = default;

    // Strict: a missing member or one of the wrong kind (a fractional hour, text minutes) gives none.
    static std::optional<HanilMinuteRow> fromJson(const QJsonObject& o);
};

} // namespace corvel
