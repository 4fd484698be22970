#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace corvel {

// Where the server's organising pipeline stands for the signed-in user.
struct HanilStatusResult {
    bool hasPipeline = false;
    // "executor_reconciling", "executor_offline" or another cause of a stop.
    std::optional<QString> stalledReason;
    std::optional<QDateTime> processedUntil;
    // False while the server is still moving the user's past records.
    bool migrateDone = false;

    bool operator==(const HanilStatusResult&) const = default;

    // None when a flag is missing or null, or a member has the wrong kind (a date that is no
    // ISO 8601 date-time, with or without fraction, included).
    static std::optional<HanilStatusResult> fromJson(const QJsonObject& o);
};

} // namespace corvel
