#include "goals/YearGoalTextRepository.h"

#include "backend/BackendClient.h"
#include "backend/JsonRowReader.h"
#include "backend/SupabaseSync.h"
#include "goals/HtmlToPlainText.h"

#include <QJsonArray>

namespace corvel {

namespace {

struct YearGoalTextRow {
    std::optional<QString> content;

    static std::optional<YearGoalTextRow> fromJson(const QJsonObject& o)
    {
        JsonRowReader r(o);
        YearGoalTextRow row{r.optionalText("content")};
        if (!r.ok()) return std::nullopt;
        return row;
    }
};

} // namespace

QCoro::Task<std::optional<QString>> SupabaseYearGoalTextRepository::yearText(int year)
{
    auto query = m_sync.client().from(QStringLiteral("year_goal_texts"));
    query.select(QStringLiteral("content")).eq(QStringLiteral("year"), year).limit(1);
    const QJsonArray rows = co_await query.rows();
    const auto decoded = decodeRows<YearGoalTextRow>(rows);
    if (decoded.isEmpty() || !decoded.front().content) co_return std::nullopt;
    co_return htmlToPlainText(*decoded.front().content);
}

} // namespace corvel
