#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// The application name of a span in which the user was away.
inline const QString awayAppName = QStringLiteral("자리 비움");

// One span of activity on one machine.
struct ActivityBlock {
    QUuid id;
    std::optional<QUuid> userId;
    QDateTime startedAt;
    QDateTime endedAt;
    QString appName;
    std::optional<QString> windowTitle; // distinct titles joined with " | "
    std::optional<QString> url;         // distinct addresses joined with " | "
    std::optional<QString> ocrSummary;
    std::optional<QUuid> projectId;
    QString source = QStringLiteral("mac");
    std::optional<QDateTime> createdAt; // none until saved locally
    std::optional<QString> activitySummary;
    std::optional<double> activityConfidence;
    std::optional<QUuid> inferredProjectId;
    bool pinned = false;
    std::optional<QString> workContext;
    std::optional<QString> deviceId;
    std::optional<QString> deviceName;
    // Whole minutes since 1970-01-01 00:00 UTC with user input, ascending.
    std::optional<QList<qint64>> inputMinutes;

    bool operator==(const ActivityBlock&) const = default;

    bool isAway() const { return appName == awayAppName; }

    // Twelve snake_case keys; label, device, pin and input fields stay out of this form.
    // Dates are ISO 8601 in UTC with milliseconds.
    static std::optional<ActivityBlock> fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
};

} // namespace corvel
