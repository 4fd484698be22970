#include "collect/TodaySummary.h"

#include "core/Color.h"
#include "core/TextOrder.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace corvel {

namespace {

const QString unassignedName = QStringLiteral("미분류");
const QString restMarker = QStringLiteral("휴식");

qint64 roundedSummaryMinutes(double seconds)
{
    return std::llround(seconds / 60.0);
}

struct Total {
    double seconds = 0;
    QString colorHex;
};

} // namespace

const TodaySummary& TodaySummary::empty()
{
    static const TodaySummary summary;
    return summary;
}

TodaySummary TodaySummary::build(const QList<ActivityBlock>& blocks, const QList<FocusProject>& projects, int topCount)
{
    QList<const ActivityBlock*> kept;
    for (const ActivityBlock& block : blocks) {
        if (!block.isAway())
            kept.append(&block);
    }
    if (kept.isEmpty())
        return empty();

    const QHash<QUuid, ProjectStyle> styles = FocusProject::styleMap(projects);
    QHash<QString, double> appSeconds;
    QHash<QString, Total> projectTotals;
    double totalSeconds = 0;
    for (const ActivityBlock* block : kept) {
        const double seconds = std::max(0.0, double(block->startedAt.msecsTo(block->endedAt)) / 1000.0);
        totalSeconds += seconds;
        appSeconds[block->appName] += seconds;
        const std::optional<QUuid> projectId = block->projectId ? block->projectId : block->inferredProjectId;
        const auto style = projectId ? styles.constFind(*projectId) : styles.cend();
        const bool known = style != styles.cend();
        Total& total = projectTotals[known ? style->name : unassignedName];
        total.seconds += seconds;
        total.colorHex = known ? style->colorHex : defaultProjectColorHex;
    }

    TodaySummary summary;
    summary.totalMinutes = roundedSummaryMinutes(totalSeconds);
    double focusSeconds = 0;
    for (auto it = projectTotals.cbegin(); it != projectTotals.cend(); ++it) {
        if (it.key() != unassignedName && !it.key().contains(restMarker))
            focusSeconds += it->seconds;
    }
    summary.focusMinutes = roundedSummaryMinutes(focusSeconds);

    QList<AppTime> apps;
    for (auto it = appSeconds.cbegin(); it != appSeconds.cend(); ++it)
        apps.append({it.key(), roundedSummaryMinutes(it.value())});
    std::sort(apps.begin(), apps.end(), [](const AppTime& a, const AppTime& b) {
        return a.minutes != b.minutes ? a.minutes > b.minutes : canonicalLess(a.name, b.name);
    });
    summary.topApps = apps.mid(0, topCount);

    QList<ProjectTime> projectTimes;
    for (auto it = projectTotals.cbegin(); it != projectTotals.cend(); ++it) {
        const qint64 minutes = roundedSummaryMinutes(it->seconds);
        if (minutes > 0)
            projectTimes.append({it.key(), minutes, it->colorHex});
    }
    std::sort(projectTimes.begin(), projectTimes.end(), [](const ProjectTime& a, const ProjectTime& b) {
        const bool aUnassigned = a.name == unassignedName;
        const bool bUnassigned = b.name == unassignedName;
        if (aUnassigned != bUnassigned)
            return bUnassigned;
        return a.minutes != b.minutes ? a.minutes > b.minutes : canonicalLess(a.name, b.name);
    });
    summary.topProjects = projectTimes.mid(0, topCount + 1);
    return summary;
}

} // namespace corvel
