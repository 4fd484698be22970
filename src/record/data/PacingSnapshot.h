#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace corvel {

// The pacing of one goal toward its deadline in a day's morning briefing. Read leniently: every
// key may be missing or of another type and takes its default; only a value that is no object
// gives no snapshot. The keys are camelCase, as the server writes them.
struct PacingSnapshot {
    QString goalId; // the goal's UUID as text
    QString title;
    QString horizon = QStringLiteral("ongoing");
    std::optional<qint64> remainingDays;
    bool deadlineConfirmed = false;
    std::optional<qint64> actualWeeklyMin;
    std::optional<qint64> requiredWeeklyMin;
    std::optional<double> gap;
    double urgency = 0;
    double priorityScore = 0;
    QString confidence = QStringLiteral("none");
    QString reasonLine;

    bool operator==(const PacingSnapshot&) const = default;

    static std::optional<PacingSnapshot> fromJson(const QJsonValue& value);
};

} // namespace corvel
