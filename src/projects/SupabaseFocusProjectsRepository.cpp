#include "projects/SupabaseFocusProjectsRepository.h"

#include "backend/BackendClient.h"
#include "backend/SupabaseSync.h"

#include <QJsonArray>

namespace corvel {

QCoro::Task<QList<FocusProject>> SupabaseFocusProjectsRepository::fetchProjects()
{
    const QJsonArray rows = co_await m_sync.client()
                                .from(QStringLiteral("focus_projects"))
                                .select(QStringLiteral("*"))
                                .order(QStringLiteral("created_at"), PostgrestQuery::Order::Ascending)
                                .rows();
    QList<FocusProject> projects;
    projects.reserve(rows.size());
    for (const QJsonValue& row : rows) {
        // A row that is no project is skipped, not a failure of the whole list.
        if (auto project = FocusProject::fromRow(row.toObject())) projects.append(std::move(*project));
    }
    co_return projects;
}

} // namespace corvel
