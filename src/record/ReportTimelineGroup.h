#pragma once

#include "record/ReportContent.h"

#include <QList>
#include <QString>

#include <optional>

namespace corvel {

// A run of timeline entries of one project, each starting within 10 minutes of the end of the
// one before.
struct ReportTimelineGroup {
    std::optional<QString> project; // never empty
    QString colorHex;
    QString start;
    QString end;
    qint64 minutes = 0; // stops at the 64-bit limits
    QList<TimelineEntry> entries;

    bool operator==(const ReportTimelineGroup&) const = default;

    QString id() const;
};

// The timeline folded into runs, in its own order; entries without a project stand alone.
QList<ReportTimelineGroup> groupTimeline(const QList<TimelineEntry>& entries);

} // namespace corvel
