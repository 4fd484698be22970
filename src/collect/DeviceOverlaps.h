#pragma once

#include "backend/ActivityBlock.h"

#include <QList>

#include <utility>

namespace corvel {

// Hands every moment that blocks of two or more machines cover to the machine with the most
// recent input at that moment (shared equally on a tie or without input); the others' blocks
// are clipped, split or dropped there. Blocks of one machine are never clipped against each
// other. Input order is kept; a split block's pieces follow in time order, the first under
// the block's id, the rest under ids derived from it.
QList<ActivityBlock> resolveDeviceOverlaps(const QList<ActivityBlock>& blocks);

// Intervals (seconds) merged where they overlap or touch, by start.
QList<std::pair<double, double>> unionIntervals(const QList<std::pair<double, double>>& intervals);

} // namespace corvel
