#include "todos/SupabaseTodoCategoriesRepository.h"

#include "backend/BackendClient.h"
#include "backend/SupabaseSync.h"
#include "backend/JsonRowReader.h"

#include <QJsonArray>

namespace corvel {

QCoro::Task<QStringList> SupabaseTodoCategoriesRepository::fetchCategoryNames()
{
    PostgrestQuery query = m_sync.client().from(QStringLiteral("todo_categories"));
    query.select(QStringLiteral("name"))
        .order(QStringLiteral("name"), PostgrestQuery::Order::Ascending, PostgrestQuery::Nulls::Last);
    const QJsonArray rows = co_await query.rows();
    QStringList names;
    for (const QJsonValue& row : rows) {
        if (!row.isObject()) throw DecodingError();
        JsonRowReader read(row.toObject());
        const std::optional<QString> name = read.optionalText("name");
        if (!read.ok()) throw DecodingError();
        if (name && !name->isEmpty()) names.append(*name);
    }
    co_return names;
}

} // namespace corvel
