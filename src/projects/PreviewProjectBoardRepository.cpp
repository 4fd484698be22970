#include "projects/PreviewProjectBoardRepository.h"

#include "core/Clock.h"

namespace corvel {

PreviewProjectBoardRepository::PreviewProjectBoardRepository(QHash<QUuid, BoardProject> store,
                                                             ProjectReviewSettings settings, Clock& clock)
    : m_store(std::move(store))
    , m_settings(std::move(settings))
    , m_clock(clock)
{
}

QCoro::Task<QList<BoardProject>> PreviewProjectBoardRepository::loadBoard()
{
    QList<BoardProject> projects = m_store.values();
    co_return projects;
}

QCoro::Task<void> PreviewProjectBoardRepository::updateProject(QUuid projectId, ProjectBoardPatch patch)
{
    const auto it = m_store.find(projectId);
    if (it != m_store.end())
        *it = patch.appliedTo(*it);
    co_return;
}

QCoro::Task<void> PreviewProjectBoardRepository::reorder(QList<QUuid> projectIds)
{
    for (qsizetype i = 0; i < projectIds.size(); ++i) {
        const auto it = m_store.find(projectIds[i]);
        if (it != m_store.end())
            it->sortOrder = i + 1;
    }
    co_return;
}

QCoro::Task<std::optional<ProjectReviewSettings>> PreviewProjectBoardRepository::loadReviewSettings()
{
    std::optional<ProjectReviewSettings> settings = m_settings;
    co_return settings;
}

QCoro::Task<void> PreviewProjectBoardRepository::saveReviewSettings(ProjectReviewSettings settings)
{
    m_settings = std::move(settings);
    co_return;
}

QCoro::Task<std::optional<QDateTime>> PreviewProjectBoardRepository::recentReviewFinishedAt()
{
    std::optional<QDateTime> finished = m_clock.now().addSecs(-1'209'600);
    co_return finished;
}

QCoro::Task<void> PreviewProjectBoardRepository::insertReview(QDateTime, ProjectReviewSnapshot, QList<QString>)
{
    co_return;
}

} // namespace corvel
