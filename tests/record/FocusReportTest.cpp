#include "BackendTest.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "record/FocusReport.h"
#include "record/SupabaseFocusReportsRepository.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QString reportId = QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301");

QJsonObject reportRow(QJsonObject changes = {})
{
    QJsonObject o { { "id", reportId }, { "report_type", "daily" }, { "period_start", "2025-03-05" },
                    { "period_end", "2025-03-05" }, { "content", QJsonObject { { "verdict", "좋아요" } } },
                    { "created_at", "2025-03-05T12:00:00.123456+00:00" } };
    for (auto it = changes.begin(); it != changes.end(); ++it) o.insert(it.key(), it.value());
    return o;
}

std::optional<FocusReport> mapped(const QJsonObject& o)
{
    const auto row = FocusReportRow::fromJson(o);
    EXPECT_TRUE(row);
    return row ? FocusReport::fromRow(*row) : std::nullopt;
}

} // namespace

TEST(FocusReport, RowsMapOnlyWithReadableIdTypeDaysAndCreationTime)
{
    const auto daily = mapped(reportRow());
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->id, QUuid(reportId));
    EXPECT_EQ(daily->type, ReportType::Daily);
    EXPECT_EQ(daily->periodStart, QDateTime(QDate(2025, 3, 5), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(daily->createdAt, QDateTime(QDate(2025, 3, 5), QTime(12, 0, 0, 123), Qt::UTC));
    EXPECT_EQ(daily->content.verdict, QStringLiteral("좋아요"));
    EXPECT_EQ(mapped(reportRow({ { "report_type", "briefing" } }))->type, ReportType::Briefing);

    for (const auto& bad : { reportRow({ { "report_type", "Daily" } }), reportRow({ { "id", "x" } }),
                             reportRow({ { "created_at", "" } }), reportRow({ { "period_end", "" } }) })
        EXPECT_FALSE(mapped(bad));

    EXPECT_FALSE(FocusReportRow::fromJson(reportRow({ { "period_end", QJsonValue::Null } })));
    EXPECT_FALSE(FocusReportRow::fromJson(reportRow({ { "content", "text" } })));
}

TEST(FocusReport, PeriodTextIsTheCalendarDateInAnyZone)
{
    ScopedTimeZone zone("America/Los_Angeles");
    EXPECT_EQ(mapped(reportRow())->periodText(), QStringLiteral("3월 5일 (수)"));
    const auto weekly = mapped(reportRow({ { "report_type", "weekly" }, { "period_start", "2025-03-03" },
                                           { "period_end", "2025-03-09" } }));
    EXPECT_EQ(weekly->periodText(), QStringLiteral("3월 3일 (월) ~ 3월 9일 (일)"));
}

class SupabaseFocusReports : public BackendTest {
protected:
    QJsonObject owned(QJsonObject row) const
    {
        row.insert("user_id", userId.toString(QUuid::WithoutBraces));
        return row;
    }
};

TEST_F(SupabaseFocusReports, NewestDailyAndWeeklyFirstSkippingRowsThatGiveNoReport)
{
    backend.insertRows("focus_reports",
                       QJsonArray { owned(reportRow({ { "created_at", "2025-03-04T12:00:00Z" } })),
                                    owned(reportRow({ { "id", QUuid::createUuid().toString(QUuid::WithoutBraces) },
                                                      { "report_type", "weekly" },
                                                      { "created_at", "2025-03-06T12:00:00Z" } })) });
    storeSession();
    auto sync = makeSync();
    SupabaseFocusReportsRepository repository(*sync);
    const auto reports = runSync(repository.fetchReports());
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].type, ReportType::Weekly);
    EXPECT_EQ(reports[1].id, QUuid(reportId));

    const auto request = backend.requestsTo("/rest/v1/focus_reports").value(0);
    EXPECT_EQ(request.queryValue("select"), QStringLiteral("*"));
    EXPECT_EQ(request.queryValue("report_type"), QStringLiteral("in.(daily,weekly)"));
    EXPECT_EQ(request.queryValue("order"), QStringLiteral("created_at.desc.nullslast"));
    EXPECT_EQ(request.queryValue("limit"), QStringLiteral("60"));

    // Answers the table could not have given: a row whose id is none is passed over, one without
    // its end fails the read.
    backend.respond(FakeResponse::json(200, QJsonArray { owned(reportRow()), owned(reportRow({ { "id", "x" } })) }),
                    "/rest/v1/focus_reports");
    EXPECT_EQ(runSync(repository.fetchReports()).size(), 1);
    backend.respond(FakeResponse::json(200, QJsonArray { owned(reportRow({ { "period_end", QJsonValue::Null } })) }),
                    "/rest/v1/focus_reports");
    EXPECT_THROW(runSync(repository.fetchReports()), DecodingError);
}
