#pragma once

#include "projects/data/FocusProject.h"

#include <QDateTime>
#include <QHash>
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

// Blocks still waiting for the server's label, and labelled blocks without a known project.
inline const QString pendingProjectName = QStringLiteral("분류 중");
inline const QString pendingProjectColorHex = QStringLiteral("#C5CAD3");
inline const QString unclassifiedProjectName = QStringLiteral("미분류");
inline const QString unclassifiedProjectColorHex = QStringLiteral("#9AA0A6");

// How a block is drawn: key ("pending", "unclassified" or the project id's canonical text),
// project name and colour.
struct TimelineBlockStyle {
    QString key;
    QString projectName;
    QString colorHex;

    bool operator==(const TimelineBlockStyle&) const = default;
};

TimelineBlockStyle timelineBlockStyle(const TimelineBlock& block, const QHash<QUuid, ProjectStyle>& projects);

} // namespace corvel
