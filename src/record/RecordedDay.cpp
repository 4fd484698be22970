#include "record/RecordedDay.h"

#include "backend/DateHelpers.h"
#include "core/UuidText.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace corvel {

HanilDay recordedDay(const QDateTime& kstDayStart, const QList<ActivityBlock>& blocks)
{
    struct Hour {
        double active = 0;
        double away = 0;
        QMap<QString, double> apps;
    };
    const QDateTime dayEnd = kstDayStart.addSecs(86'400);
    QMap<qint64, Hour> hours;
    QMap<QString, double> projects; // canonical id text → minutes
    double work = 0;
    double away = 0;
    for (const ActivityBlock& block : blocks) {
        const QDateTime start = std::max(block.startedAt, kstDayStart);
        const QDateTime end = std::min(block.endedAt, dayEnd);
        if (!(start < end)) continue;
        const std::optional<QUuid> project = block.projectId ? block.projectId : block.inferredProjectId;
        // Hour by hour: a block from 9:50 to 10:20 gives ten minutes to 9 and twenty to 10.
        for (QDateTime from = start; from < end;) {
            const qint64 intoDay = kstDayStart.secsTo(from);
            const qint64 hour = intoDay / 3600;
            const QDateTime to = std::min(end, kstDayStart.addSecs((hour + 1) * 3600));
            const double minutes = double(from.secsTo(to)) / 60.0;
            Hour& slot = hours[hour];
            if (block.isAway()) {
                slot.away += minutes;
                away += minutes;
            } else {
                slot.active += minutes;
                slot.apps[block.appName] += minutes;
                work += minutes;
                if (project) projects[canonicalUuidText(*project)] += minutes;
            }
            from = to;
        }
    }

    HanilDay day;
    day.day = kstDayStart;
    day.workMinutes = work;
    day.restMinutes = away;
    double best = 0;
    for (auto it = hours.cbegin(); it != hours.cend(); ++it) {
        HanilHourEntry entry;
        entry.hour = it.key();
        entry.active = it->active;
        entry.away = it->away;
        entry.level = it->active > 0 ? std::min<qint64>(5, qint64(std::ceil(it->active / 12.0))) : 0;
        QList<HanilHourTop> top;
        for (auto app = it->apps.cbegin(); app != it->apps.cend(); ++app)
            top.append({app.key(), app.value()});
        // Most minutes first; equal minutes keep the names' order.
        std::stable_sort(top.begin(), top.end(), [](const HanilHourTop& a, const HanilHourTop& b) {
            return a.minutes > b.minutes;
        });
        entry.top = top;
        day.hours.append(entry);
        if (it->active > best) {
            best = it->active;
            day.bestHour = it.key();
        }
    }
    for (auto it = projects.cbegin(); it != projects.cend(); ++it)
        day.allocation.append({it.key(), it.value()});
    std::stable_sort(day.allocation.begin(), day.allocation.end(),
                     [](const HanilAllocationEntry& a, const HanilAllocationEntry& b) { return a.minutes > b.minutes; });
    return day;
}

} // namespace corvel
