#pragma once

#include "projects/BoardProject.h"
#include "projects/ProjectBoardPatch.h"
#include "projects/ProjectReviewSettings.h"
#include "projects/ProjectReviewSnapshot.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// The board's projects, the user's review settings and the review history. Every operation runs
// on the main thread and throws the backend's error when it fails.
class ProjectBoardRepository {
public:
    virtual ~ProjectBoardRepository() = default;

    virtual QCoro::Task<QList<BoardProject>> loadBoard() = 0;
    // Changes exactly the present fields; an empty patch changes nothing.
    virtual QCoro::Task<void> updateProject(QUuid projectId, ProjectBoardPatch patch) = 0;
    // Sort orders 1, 2, 3 … in list order; unknown ids are passed over.
    virtual QCoro::Task<void> reorder(QList<QUuid> projectIds) = 0;
    // The stored settings (the defaults when none are stored); none when they could not be read,
    // so a caller never saves defaults over settings it failed to read.
    virtual QCoro::Task<std::optional<ProjectReviewSettings>> loadReviewSettings() = 0;
    virtual QCoro::Task<void> saveReviewSettings(ProjectReviewSettings settings) = 0;
    virtual QCoro::Task<std::optional<QDateTime>> recentReviewFinishedAt() = 0;
    // Saves a finished review; its finish time is the moment of the call.
    virtual QCoro::Task<void> insertReview(QDateTime startedAt, ProjectReviewSnapshot snapshot,
                                           QList<QString> changes) = 0;
};

} // namespace corvel
