#include "record/FocusReport.h"

#include "backend/DateHelpers.h"
#include "backend/JsonRowReader.h"
#include "core/UuidText.h"

#include <QTimeZone>

namespace corvel {

namespace {

// The period days are read as 00:00 UTC; formatting them in the system zone would show the
// day before west of UTC.
const DatePatternFormatter& periodFormatter()
{
    static const DatePatternFormatter formatter(QStringLiteral("ko_KR"), QStringLiteral("M월 d일 (E)"),
                                                QTimeZone::utc());
    return formatter;
}

} // namespace

QString toWire(ReportType type)
{
    switch (type) {
    case ReportType::Daily: return QStringLiteral("daily");
    case ReportType::Weekly: return QStringLiteral("weekly");
    case ReportType::Briefing: return QStringLiteral("briefing");
    }
    return {};
}

std::optional<ReportType> reportTypeFromWire(QStringView text)
{
    for (auto t : { ReportType::Daily, ReportType::Weekly, ReportType::Briefing })
        if (toWire(t) == text) return t;
    return std::nullopt;
}

std::optional<FocusReportRow> FocusReportRow::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    FocusReportRow row;
    row.id = r.requiredText("id");
    row.reportType = r.requiredText("report_type");
    row.periodStart = r.requiredText("period_start");
    row.periodEnd = r.requiredText("period_end");
    const auto content = ReportContent::fromJson(r.requiredObject("content"));
    row.createdAt = r.requiredText("created_at");
    if (!r.ok() || !content) return std::nullopt;
    row.content = *content;
    return row;
}

std::optional<FocusReport> FocusReport::fromRow(const FocusReportRow& row)
{
    const auto id = parseUuidText(row.id);
    const auto type = reportTypeFromWire(row.reportType);
    const auto start = dayKeyFormatter().parse(row.periodStart);
    const auto end = dayKeyFormatter().parse(row.periodEnd);
    const auto created = parseBackendTimestamp(row.createdAt);
    if (!id || !type || !start || !end || !created) return std::nullopt;
    return FocusReport { *id, *type, *start, *end, row.content, *created };
}

QString FocusReport::periodText() const
{
    const QString from = periodFormatter().format(periodStart);
    const QString to = periodFormatter().format(periodEnd);
    if (from == to) return from;
    return from + QStringLiteral(" ~ ") + to;
}

} // namespace corvel
