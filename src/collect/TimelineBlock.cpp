#include "collect/TimelineBlock.h"

#include "core/UuidText.h"

namespace corvel {

TimelineBlockStyle timelineBlockStyle(const TimelineBlock& block, const QHash<QUuid, ProjectStyle>& projects)
{
    if (block.projectId) {
        const auto found = projects.constFind(*block.projectId);
        if (found != projects.constEnd())
            return {canonicalUuidText(*block.projectId), found->name, found->colorHex};
    }
    if (!block.projectId && !block.activitySummary)
        return {QStringLiteral("pending"), pendingProjectName, pendingProjectColorHex};
    return {QStringLiteral("unclassified"), unclassifiedProjectName, unclassifiedProjectColorHex};
}

} // namespace corvel
