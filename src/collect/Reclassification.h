#pragma once

#include "backend/ActivityBlock.h"

#include <QHash>
#include <QList>
#include <QUuid>

namespace corvel {

// For each block with no hint of its own (no project, no label, no title beyond its app name):
// the project of the nearest block before it, else after it, within `maxGapSeconds` that has
// one. Away blocks are neither targets nor neighbours; inferences never chain.
QHash<QUuid, QUuid> inferNeighbourProjects(const QList<ActivityBlock>& blocks, double maxGapSeconds);

} // namespace corvel
