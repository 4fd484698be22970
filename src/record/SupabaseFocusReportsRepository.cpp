#include "record/SupabaseFocusReportsRepository.h"

#include "backend/BackendClient.h"
#include "backend/SupabaseSync.h"

#include <QJsonArray>

namespace corvel {

QCoro::Task<QList<FocusReport>> SupabaseFocusReportsRepository::fetchReports()
{
    const QList<FilterValue> types { FilterValue(toWire(ReportType::Daily)), FilterValue(toWire(ReportType::Weekly)) };
    const auto query = m_sync.client()
                           .from(QStringLiteral("focus_reports"))
                           .select(QStringLiteral("*"))
                           .in(QStringLiteral("report_type"), types)
                           .order(QStringLiteral("created_at"), PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
                           .limit(60);
    const QJsonArray rows = co_await query.rows();
    QList<FocusReport> reports;
    for (const FocusReportRow& row : decodeRows<FocusReportRow>(rows))
        if (auto report = FocusReport::fromRow(row)) reports << std::move(*report);
    co_return reports;
}

} // namespace corvel
