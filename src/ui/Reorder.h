#pragma once

#include <QHash>
#include <QList>
#include <QRectF>
#include <QUuid>

#include <optional>

namespace corvel {

// The drag in progress of a reorderable list; the idle value has no id and zeros.
struct ReorderDrag {
    std::optional<QUuid> id;
    qreal translation = 0; // vertical distance moved since the drag began, downwards positive
    qreal location = 0;    // the pointer's vertical position in the list's coordinate space
    bool operator==(const ReorderDrag&) const = default;
};

// Every row's frame in the list's coordinate space. A row that reports again replaces its
// earlier frame.
using ReorderFrames = QHash<QUuid, QRectF>;
void mergeReorderFrames(ReorderFrames& into, const ReorderFrames& later);

// The position, in the list without the dragged row, at which a row dropped at `dropY` lands:
// the number of other framed rows whose vertical centre lies strictly above the drop point, plus
// the rows without a frame before the first framed one (scrolled past, so never made).
int reorderInsertionIndex(const QUuid& draggedId, const QList<QUuid>& orderedIds,
                          const ReorderFrames& frames, qreal dropY);

} // namespace corvel
