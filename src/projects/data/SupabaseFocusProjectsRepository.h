#pragma once

#include "projects/data/FocusProjectsRepository.h"

namespace corvel {

class SupabaseSync;

// The user's projects in the backend table "focus_projects".
class SupabaseFocusProjectsRepository final : public FocusProjectsRepository {
public:
    explicit SupabaseFocusProjectsRepository(SupabaseSync& sync) : m_sync(sync) {}

    QCoro::Task<QList<FocusProject>> fetchProjects() override;
    QCoro::Task<FocusProject> createProject(QString name, QString colorHex, std::optional<QUuid> goalId,
                                            std::optional<QString> areaDescription,
                                            QList<MappingRule> mappingRules) override;
    QCoro::Task<void> updateProject(FocusProject project) override;
    QCoro::Task<void> deleteProject(QUuid id) override;
    QCoro::Task<void> setProjectGoal(QUuid id, std::optional<QUuid> goalId) override;

private:
    SupabaseSync& m_sync;
};

} // namespace corvel
