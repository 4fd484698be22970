#include "projects/ProjectGoalTitles.h"

#include "goals/data/GoalsRepository.h"
#include "projects/data/FocusProjectsRepository.h"

#include <QPointer>

namespace corvel {

ProjectGoalTitles::ProjectGoalTitles(std::shared_ptr<GoalsRepository> goalsRepository,
                                     std::shared_ptr<FocusProjectsRepository> projectsRepository, QObject* parent)
    : QObject(parent)
    , m_goalsRepository(std::move(goalsRepository))
    , m_projectsRepository(std::move(projectsRepository))
{
}

QList<ProjectBoardViewModel::Goal> ProjectGoalTitles::titles() const
{
    QList<ProjectBoardViewModel::Goal> pairs;
    pairs.reserve(m_all.size());
    for (const Goal& goal : m_all)
        pairs.append({goal.id, goal.title});
    return pairs;
}

QCoro::Task<void> ProjectGoalTitles::load()
{
    QPointer<ProjectGoalTitles> self(this);
    // The repository outlives this model while its call runs.
    const std::shared_ptr<GoalsRepository> repository = m_goalsRepository;
    QList<Goal> goals;
    if (repository) {
        try {
            goals = co_await repository->listActiveGoals();
        } catch (...) {
            goals.clear();
        }
    }
    if (self)
        m_all = goals;
}

} // namespace corvel
