#include "dayplan/TimelineDropTarget.h"

#include "core/UuidText.h"
#include "dayplan/data/DayPlanMath.h"

#include <algorithm>

namespace corvel {

bool TimelineDropTarget::performDrop(qreal y, const QString& text)
{
    if (qIsNaN(y)) y = 0;
    const int minute = DayPlanMath::snappedMinute(std::clamp<qreal>(y, 0, m_frameHeight));
    if (const auto id = parseUuidText(text)) Q_EMIT todoDropped(*id, minute);
    return true;
}

} // namespace corvel
