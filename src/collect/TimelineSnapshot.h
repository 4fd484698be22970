#pragma once

#include "collect/HourlyUsage.h"
#include "collect/TimelineBlock.h"
#include "projects/data/FocusProject.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// A run of blocks of one project and one label, drawn as one line.
struct TimelineRow {
    QUuid id;
    QDateTime startedAt;
    QDateTime endedAt;
    std::optional<QUuid> projectId;
    QString projectName;
    QString colorHex;
    QList<QString> appNames; // at most 3
    QList<QString> titles;   // at most 2
    QList<QString> domains;  // at most 2
    qint64 seconds = 0;

    bool operator==(const TimelineRow&) const = default;
};

// Consecutive rows of one project.
struct TimelineGroup {
    QUuid id;
    std::optional<QUuid> projectId;
    QString projectName;
    QString colorHex;
    QDateTime startedAt;
    QDateTime endedAt;
    qint64 seconds = 0;
    QList<TimelineRow> rows;

    bool operator==(const TimelineGroup&) const = default;
};

// One project's part of the day.
struct ProjectShare {
    QString id; // the project id's canonical text, "pending" or "unclassified"
    QString projectName;
    QString colorHex;
    qint64 seconds = 0;
    double share = 0;

    bool operator==(const ProjectShare&) const = default;
};

struct TimelineSnapshot {
    QList<TimelineRow> rows;
    QList<TimelineGroup> groups;
    qint64 totalMinutes = 0;
    QList<ProjectShare> shares;
    QList<HourlyUsage> hours;

    bool operator==(const TimelineSnapshot&) const = default;

    static const TimelineSnapshot& empty();

    // Pure: reads only its arguments and the system's time zone (for the hours).
    static TimelineSnapshot build(const QList<TimelineBlock>& blocks, const QHash<QUuid, ProjectStyle>& projects);
};

// The row title of a block: its server label, else its cleaned window title.
std::optional<QString> timelineBlockLabel(const TimelineBlock& block);
// The block's address host without a leading "www.".
std::optional<QString> timelineBlockDomain(const TimelineBlock& block);

} // namespace corvel
