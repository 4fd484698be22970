#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// One activity block as the day timeline and the hourly usage read it.
struct TimelineBlock {
    QUuid id;
    QDateTime startedAt;
    QDateTime endedAt;
    QString appName; // "자리 비움" for an away block
    std::optional<QString> windowTitle;
    std::optional<QString> url;
    // The block's own project, else the one inferred for it.
    std::optional<QUuid> projectId;
    std::optional<QString> activitySummary;

    bool operator==(const TimelineBlock&) const = default;
};

} // namespace corvel
