#pragma once

#include "core/Change.h"
#include "projects/BoardProject.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// One partial update of a project's board fields; only present fields are written.
struct ProjectBoardPatch {
    Change<QUuid> goalId;
    std::optional<ProjectStage> stage;
    std::optional<ProjectPriority> priority;
    std::optional<qint64> sortOrder;
    Change<QDateTime> revisitOn;
    std::optional<bool> tracked;
    Change<QString> kpiNote;
    Change<QString> memo;

    // No field present; a clear counts as present.
    bool isEmpty() const;

    // Only the present keys; a clear is null. A stage brings "stage_changed_at" = `now` (UTC,
    // whole seconds); the revisit day is its Korean day.
    QJsonObject toJson(const QDateTime& now) const;

    // The project with every present field applied.
    BoardProject appliedTo(BoardProject project) const;
};

} // namespace corvel
