#pragma once

#include "backend/ActivityBlock.h"
#include "projects/data/FocusProject.h"

#include <QList>
#include <QString>

#include <optional>

namespace corvel {

// How today's time was spent.
struct TodaySummary {
    struct AppTime {
        QString name;
        qint64 minutes = 0;
        bool operator==(const AppTime&) const = default;
    };

    struct ProjectTime {
        QString name;
        qint64 minutes = 0;
        QString colorHex;
        bool operator==(const ProjectTime&) const = default;
    };

    qint64 totalMinutes = 0;
    QList<AppTime> topApps;         // at most topCount
    QList<ProjectTime> topProjects; // at most topCount + 1, each above 0 minutes
    std::optional<qint64> focusMinutes; // absent only in the empty summary

    bool operator==(const TodaySummary&) const = default;

    static const TodaySummary& empty();

    // Away blocks left out; overlapping blocks count in full (merge machines first). Time
    // without a known project is "미분류", which sorts last; projects named with "휴식" are
    // listed but are no focus time.
    static TodaySummary build(const QList<ActivityBlock>& blocks, const QList<FocusProject>& projects,
                              int topCount = 3);
};

} // namespace corvel
