#include "ui/Reorder.h"

namespace corvel {

void mergeReorderFrames(ReorderFrames& into, const ReorderFrames& later)
{
    for (auto it = later.cbegin(); it != later.cend(); ++it) into.insert(it.key(), it.value());
}

int reorderInsertionIndex(const QUuid& draggedId, const QList<QUuid>& orderedIds,
                          const ReorderFrames& frames, qreal dropY)
{
    int count = 0;
    for (const QUuid& id : orderedIds) {
        if (id == draggedId) continue;
        const auto frame = frames.constFind(id);
        if (frame != frames.cend() && dropY > frame->top() + frame->height() / 2) ++count;
    }
    return count;
}

} // namespace corvel
