#pragma once

#include "projects/data/FocusProject.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// The signed-in user's projects ("focus_projects"). One request per call, nothing kept, nothing
// retried; failures reach the caller as the backend client threw them.
class FocusProjectsRepository {
public:
    virtual ~FocusProjectsRepository() = default;

    // Every project of the user, oldest first; rows that are no project are skipped.
    virtual QCoro::Task<QList<FocusProject>> fetchProjects() = 0;
    // A new active project; FocusRepositoryError when the stored row is no project.
    virtual QCoro::Task<FocusProject> createProject(QString name, QString colorHex, std::optional<QUuid> goalId,
                                                    std::optional<QString> areaDescription,
                                                    QList<MappingRule> mappingRules) = 0;
    // Writes all six values; a project that no longer exists is no failure.
    virtual QCoro::Task<void> updateProject(FocusProject project) = 0;
    // A project that no longer exists is no failure.
    virtual QCoro::Task<void> deleteProject(QUuid id) = 0;
    // Writes the goal link alone, so edits made elsewhere to the project's other values stay;
    // none unlinks the project from any goal.
    virtual QCoro::Task<void> setProjectGoal(QUuid id, std::optional<QUuid> goalId) = 0;
};

} // namespace corvel
