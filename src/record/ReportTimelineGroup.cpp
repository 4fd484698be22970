#include "record/ReportTimelineGroup.h"

#include "core/Saturating.h"
#include "record/ReportScheduleMerge.h"

namespace corvel {

QString ReportTimelineGroup::id() const
{
    if (project) return start + end + *project;
    return start + end + (entries.isEmpty() ? QString() : entries.first().label);
}

QList<ReportTimelineGroup> groupTimeline(const QList<TimelineEntry>& entries)
{
    QList<ReportTimelineGroup> groups;
    for (const TimelineEntry& entry : entries) {
        if (!groups.isEmpty()) {
            ReportTimelineGroup& current = groups.last();
            const auto groupEnd = parseClockMinutes(current.end);
            const auto entryStart = parseClockMinutes(entry.start);
            if (current.project && entry.project == current.project && groupEnd && entryStart) {
                const qint64 gap = *entryStart - *groupEnd;
                if (gap >= 0 && gap <= 10) {
                    current.minutes = saturatingAdd(current.minutes, entry.minutes);
                    current.end = entry.end;
                    current.entries << entry;
                    continue;
                }
            }
        }
        ReportTimelineGroup group;
        if (entry.project && !entry.project->isEmpty()) group.project = entry.project;
        group.colorHex = entry.colorHex;
        group.start = entry.start;
        group.end = entry.end;
        group.minutes = entry.minutes;
        group.entries << entry;
        groups << group;
    }
    return groups;
}

} // namespace corvel
