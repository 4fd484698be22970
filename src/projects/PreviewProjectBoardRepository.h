#pragma once

#include "projects/ProjectBoardRepository.h"

#include <QHash>

namespace corvel {

class Clock;

// An in-memory board that never fails: previews and view tests.
class PreviewProjectBoardRepository final : public ProjectBoardRepository {
public:
    PreviewProjectBoardRepository(QHash<QUuid, BoardProject> store, ProjectReviewSettings settings, Clock& clock);

    const QHash<QUuid, BoardProject>& store() const { return m_store; }
    const ProjectReviewSettings& settings() const { return m_settings; }

    QCoro::Task<QList<BoardProject>> loadBoard() override;
    QCoro::Task<void> updateProject(QUuid projectId, ProjectBoardPatch patch) override;
    QCoro::Task<void> reorder(QList<QUuid> projectIds) override;
    QCoro::Task<std::optional<ProjectReviewSettings>> loadReviewSettings() override;
    QCoro::Task<void> saveReviewSettings(ProjectReviewSettings settings) override;
    // Always 14 days before now.
    QCoro::Task<std::optional<QDateTime>> recentReviewFinishedAt() override;
    QCoro::Task<void> insertReview(QDateTime startedAt, ProjectReviewSnapshot snapshot,
                                   QList<QString> changes) override;

private:
    QHash<QUuid, BoardProject> m_store;
    ProjectReviewSettings m_settings;
    Clock& m_clock;
};

} // namespace corvel
