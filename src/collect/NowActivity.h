#pragma once

#include "core/Color.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvel {

// What the user is doing right now, as the collector publishes it.
struct NowActivity {
    QString appName;
    std::optional<QString> title; // absent when it adds nothing to the application's name
    std::optional<QString> projectName;
    QString colorHex = defaultProjectColorHex; // the project's colour when it has one
    QDateTime startedAt;
    bool isAway = false;

    bool operator==(const NowActivity&) const = default;

    // "방금 시작" under a minute, else the duration followed by "째".
    QString elapsedText(const QDateTime& now) const;
    // Application (when a title is shown and the user is present) and project, joined by " · ".
    QString detailText() const;

    static std::optional<QString> displayTitle(const std::optional<QString>& windowTitle, const QString& appName);
    // Successive samples with the same key continue one activity.
    static QString activityKey(const QString& appName, const std::optional<QString>& projectName, bool isAway);
};

} // namespace corvel
