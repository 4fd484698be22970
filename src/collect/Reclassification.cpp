#include "collect/Reclassification.h"

#include <algorithm>

namespace corvel {

namespace {

bool hasNoHint(const ActivityBlock& block)
{
    if (block.projectId || block.activitySummary)
        return false;
    if (!block.windowTitle)
        return true;
    const QString title = block.windowTitle->trimmed();
    return title.isEmpty() || title == block.appName;
}

std::optional<QUuid> projectOf(const ActivityBlock& block)
{
    return block.projectId ? block.projectId : block.inferredProjectId;
}

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

QHash<QUuid, QUuid> inferNeighbourProjects(const QList<ActivityBlock>& blocks, double maxGapSeconds)
{
    QList<const ActivityBlock*> list;
    for (const ActivityBlock& block : blocks) {
        if (!block.isAway())
            list.append(&block);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const ActivityBlock* a, const ActivityBlock* b) { return a->startedAt < b->startedAt; });

    QHash<QUuid, QUuid> inferred;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const ActivityBlock& target = *list[i];
        if (!hasNoHint(target))
            continue;
        std::optional<QUuid> neighbour;
        for (qsizetype j = i - 1; j >= 0 && !neighbour; --j) {
            if (secondsBetween(list[j]->endedAt, target.startedAt) > maxGapSeconds)
                break;
            neighbour = projectOf(*list[j]);
        }
        for (qsizetype k = i + 1; k < list.size() && !neighbour; ++k) {
            if (secondsBetween(target.endedAt, list[k]->startedAt) > maxGapSeconds)
                break;
            neighbour = projectOf(*list[k]);
        }
        if (neighbour)
            inferred.insert(target.id, *neighbour);
    }
    return inferred;
}

} // namespace corvel
