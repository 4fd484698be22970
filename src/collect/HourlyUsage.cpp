#include "collect/HourlyUsage.h"

#include "backend/ActivityBlock.h"
#include "core/TextOrder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvel {

QList<HourlyUsage> HourlyUsage::build(const QList<TimelineBlock>& blocks, const QHash<QUuid, ProjectStyle>& projects,
                                      const QTimeZone& zone)
{
    std::array<QList<Segment>, 24> byHour;
    for (const TimelineBlock& block : blocks) {
        if (block.appName == awayAppName)
            continue;
        const TimelineBlockStyle style = timelineBlockStyle(block, projects);
        QDateTime cursor = block.startedAt;
        while (cursor < block.endedAt) {
            const QDateTime local = cursor.toTimeZone(zone);
            // Back from the cursor to the full hour rather than rebuilding it from the wall
            // clock: in the hour a clock change repeats, the rebuilt time is the first of the
            // two and the rest of the block would be lost.
            const QTime wall = local.time();
            const QDateTime hourStart = cursor.addMSecs(-(wall.minute() * 60'000LL + wall.second() * 1000LL + wall.msec()));
            const QDateTime nextHour = hourStart.addSecs(3600);
            const QDateTime end = std::min(block.endedAt, nextHour);
            if (end <= cursor)
                break;
            const qint64 seconds = std::llround(double(cursor.msecsTo(end)) / 1000.0);
            if (seconds >= 1) {
                QList<Segment>& segments = byHour[size_t(local.time().hour())];
                auto it = std::find_if(segments.begin(), segments.end(),
                                       [&](const Segment& s) { return s.key == style.key; });
                if (it == segments.end())
                    it = segments.insert(segments.end(), Segment{style.key, {}, {}, 0});
                it->projectName = style.projectName;
                it->colorHex = style.colorHex;
                it->seconds += seconds;
            }
            cursor = end;
        }
    }

    QList<HourlyUsage> hours;
    for (int hour = 0; hour < 24; ++hour) {
        QList<Segment> segments = byHour[size_t(hour)];
        std::stable_sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
            if (a.seconds != b.seconds)
                return a.seconds > b.seconds;
            return canonicalLess(a.projectName, b.projectName);
        });
        hours.append({hour, segments});
    }
    return hours;
}

} // namespace corvel
