#include "projects/data/SupabaseFocusProjectsRepository.h"

#include "backend/BackendClient.h"
#include "backend/SupabaseSync.h"
#include "core/UuidText.h"
#include "backend/FocusRepositoryError.h"

#include <QJsonArray>

namespace corvel {

namespace {

const QString projectsTable = QStringLiteral("focus_projects");

} // namespace

QCoro::Task<QList<FocusProject>> SupabaseFocusProjectsRepository::fetchProjects()
{
    PostgrestQuery query = m_sync.client().from(projectsTable);
    query.select().order(QStringLiteral("created_at"), PostgrestQuery::Order::Ascending, PostgrestQuery::Nulls::Last);
    const QJsonArray rows = co_await query.rows();
    QList<FocusProject> projects;
    projects.reserve(rows.size());
    for (const QJsonValue& row : rows) {
        // A row that is no project is skipped, not a failure of the whole list.
        if (auto project = FocusProject::fromRow(row.toObject())) projects.append(std::move(*project));
    }
    co_return projects;
}

QCoro::Task<FocusProject> SupabaseFocusProjectsRepository::createProject(QString name, QString colorHex,
                                                                         std::optional<QUuid> goalId,
                                                                         std::optional<QString> areaDescription,
                                                                         QList<MappingRule> mappingRules)
{
    const FocusProjectInsert insert{name, colorHex, goalId, mappingRules, QStringLiteral("active"), areaDescription};
    PostgrestQuery query = m_sync.client().from(projectsTable);
    query.insertOnce(QUuid::createUuid(), insert.toJson()).returning();
    const QJsonObject row = co_await query.created();
    auto project = FocusProject::fromRow(row);
    if (!project) throw FocusRepositoryError::malformedRow();
    co_return *project;
}

QCoro::Task<void> SupabaseFocusProjectsRepository::updateProject(FocusProject project)
{
    // The answer is not read: an update that matches no row succeeds.
    PostgrestQuery query = m_sync.client().from(projectsTable);
    query.update(FocusProjectUpdate::from(project).toJson()).eq(QStringLiteral("id"), project.id).returning();
    co_await query.execute();
}

QCoro::Task<void> SupabaseFocusProjectsRepository::deleteProject(QUuid id)
{
    PostgrestQuery query = m_sync.client().from(projectsTable);
    query.remove().eq(QStringLiteral("id"), id).returning();
    co_await query.execute();
}

QCoro::Task<void> SupabaseFocusProjectsRepository::setProjectGoal(QUuid id, std::optional<QUuid> goalId)
{
    const QJsonObject body{{QStringLiteral("goal_id"), goalId ? QJsonValue(canonicalUuidText(*goalId)) : QJsonValue()}};
    PostgrestQuery query = m_sync.client().from(projectsTable);
    query.update(body).eq(QStringLiteral("id"), id).returning();
    co_await query.execute();
}

} // namespace corvel
