#pragma once

#include "collect/TimelineBlock.h"
#include "projects/data/FocusProject.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUuid>

namespace corvel {

// One hour of the day with the seconds of each block style used in it, largest first.
struct HourlyUsage {
    struct Segment {
        QString key; // project id text, "pending" or "unclassified"
        QString projectName;
        QString colorHex;
        qint64 seconds = 0;
        bool operator==(const Segment&) const = default;
    };

    int hour = 0;
    QList<Segment> segments;

    bool operator==(const HourlyUsage&) const = default;

    // Exactly 24 hours, 0 to 23, of the calendar day in `zone`; away blocks are left out.
    static QList<HourlyUsage> build(const QList<TimelineBlock>& blocks, const QHash<QUuid, ProjectStyle>& projects,
                                    const QTimeZone& zone = QTimeZone::systemTimeZone());
};

} // namespace corvel
