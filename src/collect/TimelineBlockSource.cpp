#include "collect/TimelineBlockSource.h"

#include "collect/CollectorService.h"
#include "core/Clock.h"

namespace corvel {

QList<TimelineBlock> CollectorBlockSource::todayBlocks()
{
    const QList<ActivityBlock> blocks = m_collector.blocksForDay(m_collector.clock().now());
    QList<TimelineBlock> result;
    result.reserve(blocks.size());
    for (const ActivityBlock& b : blocks) {
        result.append(TimelineBlock{b.id, b.startedAt, b.endedAt, b.appName, b.windowTitle, b.url,
                                    b.projectId ? b.projectId : b.inferredProjectId, b.activitySummary});
    }
    return result;
}

} // namespace corvel
