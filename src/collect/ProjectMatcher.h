#pragma once

#include "backend/ActivityBlock.h"
#include "projects/data/FocusProject.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace corvel {

// The active project whose matching rules score highest on the block (the sum of the matching
// patterns' lengths); ties go to the name first in code-point order, then to the earlier
// project. Away blocks never match.
std::optional<QUuid> bestProjectMatch(const ActivityBlock& block, const QList<FocusProject>& projects);

// The blocks with `projectId` replaced by their best match (none when nothing matches).
QList<ActivityBlock> inferBlockProjects(const QList<ActivityBlock>& blocks, const QList<FocusProject>& projects);

} // namespace corvel
