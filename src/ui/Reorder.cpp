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
    // A list that makes only the rows on screen has no frames for the rows scrolled past above.
    int unframedAbove = 0;
    bool seenFrame = false;
    for (const QUuid& id : orderedIds) {
        if (id == draggedId) continue;
        const auto frame = frames.constFind(id);
        if (frame == frames.cend()) {
            if (!seenFrame) ++unframedAbove;
            continue;
        }
        seenFrame = true;
        if (dropY > frame->top() + frame->height() / 2) ++count;
    }
    return seenFrame ? count + unframedAbove : count;
}

} // namespace corvel
