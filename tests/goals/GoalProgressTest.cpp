#include "goals/data/GoalProgress.h"
#include "record/data/PacingSnapshot.h"

#include "QtPrinters.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvel;

namespace {

using Statuses = QList<std::optional<QString>>;
using Values = QList<std::optional<double>>;

GoalProgress monthly(std::optional<Statuses> statuses)
{
    return GoalProgress::make(QStringLiteral("monthly"), std::nullopt, statuses, std::nullopt, std::nullopt, std::nullopt);
}

GoalProgress counted(std::optional<double> percentage, std::optional<double> target, std::optional<QString> unit,
                     std::optional<Values> values)
{
    return GoalProgress::make(QStringLiteral("percentage"), percentage, std::nullopt, values, target, unit);
}

PacingSnapshot snapshot(const char* confidence, std::optional<qint64> actual, std::optional<qint64> required,
                        const QString& reason = {})
{
    PacingSnapshot s;
    s.confidence = QString::fromLatin1(confidence);
    s.actualWeeklyMin = actual;
    s.requiredWeeklyMin = required;
    s.reasonLine = reason;
    return s;
}

} // namespace

TEST(GoalProgressMonthly, StatusesRecordAndSummary)
{
    Statuses fourteen(14, QStringLiteral("complete"));
    const auto trimmed = monthly(fourteen);
    EXPECT_EQ(trimmed.monthStatuses.size(), 12);
    EXPECT_TRUE(trimmed.hasMonthlyStatusRecord);
    EXPECT_TRUE(trimmed.isComplete());
    EXPECT_EQ(trimmed.summaryText(), QStringLiteral("12/12"));

    for (const auto& none : {std::optional<Statuses>{}, std::optional<Statuses>{Statuses{}}}) {
        const auto p = monthly(none);
        EXPECT_EQ(p.monthStatuses, QList<GoalMonthStatus>(12, GoalMonthStatus::Pending));
        EXPECT_FALSE(p.hasMonthlyStatusRecord);
        EXPECT_EQ(p.summaryText(), std::nullopt);
        EXPECT_FALSE(p.isComplete());
        EXPECT_EQ(p.lastRecordedMonth(), std::nullopt);
    }

    const auto mixed = monthly(Statuses{QStringLiteral("complete"), std::nullopt, QStringLiteral("done")});
    EXPECT_EQ(mixed.monthStatuses[0], GoalMonthStatus::Complete);
    EXPECT_EQ(mixed.monthStatuses[1], GoalMonthStatus::Pending);
    EXPECT_EQ(mixed.monthStatuses[2], GoalMonthStatus::Pending);
    EXPECT_TRUE(mixed.hasMonthlyStatusRecord);
    EXPECT_EQ(mixed.lastRecordedMonth(), 1);
    EXPECT_EQ(mixed.summaryText(), QStringLiteral("1/12"));
    EXPECT_EQ(mixed.recordedThroughText(), QStringLiteral("1월까지 기록했어요"));

    const auto failedLater = monthly(Statuses{QStringLiteral("complete"), QStringLiteral("pending"), QStringLiteral("failed")});
    EXPECT_EQ(failedLater.lastRecordedMonth(), 3);
    EXPECT_EQ(goalMonthStatusFromWire(u"Complete"), std::nullopt);
    EXPECT_EQ(goalMonthStatusFromWire(u"partial"), GoalMonthStatus::Partial);
}

TEST(GoalProgressPercentage, CountsSummaryAndCompletion)
{
    const auto values = Values{0.0, 5.0, std::nullopt, 7.0};
    const auto p = counted(std::nullopt, std::nullopt, std::nullopt, values);
    EXPECT_EQ(p.progressByMonth, (QMap<int, double>{{1, 0.0}, {2, 5.0}, {4, 7.0}}));
    EXPECT_EQ(p.lastRecordedMonth(), 4);
    Values thirteen(13, 1.0);
    EXPECT_EQ(counted(std::nullopt, std::nullopt, std::nullopt, thirteen).progressByMonth.size(), 12);

    const Values third{std::nullopt, std::nullopt, 3.0};
    EXPECT_EQ(counted(30, 10, QStringLiteral("권"), third).summaryText(), QStringLiteral("3 / 10권 (30%)"));
    EXPECT_EQ(counted(30, 10, std::nullopt, third).summaryText(), QStringLiteral("30%"));
    EXPECT_EQ(counted(std::nullopt, 10, QStringLiteral("권"), third).summaryText(), QStringLiteral("3 / 10권"));
    EXPECT_EQ(counted(std::nullopt, std::nullopt, std::nullopt, third).summaryText(), std::nullopt);
    // No month above zero yet: the count starts at zero rather than going missing.
    EXPECT_EQ(counted(0, 12, QStringLiteral("권"), Values{0.0}).summaryText(), QStringLiteral("0 / 12권 (0%)"));
    EXPECT_EQ(counted(0, 12, QStringLiteral("권"), std::nullopt).summaryText(), QStringLiteral("0 / 12권 (0%)"));
    EXPECT_EQ(counted(std::nullopt, 12, QStringLiteral("권"), std::nullopt).summaryText(), QStringLiteral("0 / 12권"));

    EXPECT_TRUE(counted(100, std::nullopt, std::nullopt, std::nullopt).isComplete());
    EXPECT_FALSE(counted(99.99, std::nullopt, std::nullopt, std::nullopt).isComplete());
    EXPECT_TRUE(counted(120, std::nullopt, std::nullopt, std::nullopt).isComplete());
    EXPECT_EQ(counted(120, std::nullopt, std::nullopt, std::nullopt).summaryText(), QStringLiteral("120%"));

    // Cells that spell NaN or infinity are no measurement: never "nan%" or "3 / inf권".
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(counted(nan, std::nullopt, std::nullopt, std::nullopt).summaryText(), std::nullopt);
    EXPECT_EQ(counted(nan, 10, QStringLiteral("권"), third).summaryText(), QStringLiteral("3 / 10권"));
    EXPECT_EQ(counted(30, nan, QStringLiteral("권"), third).summaryText(), QStringLiteral("30%"));
    EXPECT_EQ(counted(-inf, inf, QStringLiteral("권"), third).summaryText(), std::nullopt);

    const auto capital = GoalProgress::make(QStringLiteral("Percentage"), 100, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(capital.kind, GoalProgress::Kind::Unsupported);
    EXPECT_FALSE(capital.isComplete());
    EXPECT_EQ(capital.summaryText(), std::nullopt);
}

TEST(GoalTexts, Numbers)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1234, "1,234"}, {0, "0"}, {-3, "-3"}, {2.5, "2.5"}, {3.14159, "3.14"}, {0.125, "0.12"},
        {0.135, "0.14"}, {1.005, "1"}, {12345.5, "12,345.5"}, {-0.5, "-0.5"}, {2.999, "3"},
    };
    for (const auto& c : cases) EXPECT_EQ(goalNumberText(c.value), QString::fromUtf8(c.text)) << c.value;
    EXPECT_FALSE(goalNumberText(std::numeric_limits<double>::quiet_NaN()).isEmpty());
    EXPECT_FALSE(goalNumberText(1e16).isEmpty());
}

TEST(GoalTexts, Countdown)
{
    struct Case {
        qint64 days;
        const char* text;
    } cases[] = {
        {-1, "마감 지남"}, {0, "오늘 마감"}, {1, "내일 마감"}, {2, "2일 남음"}, {13, "13일 남음"}, {14, "2주 남음"},
        {17, "2주 남음"}, {18, "3주 남음"}, {59, "8주 남음"}, {60, "2개월 남음"}, {74, "2개월 남음"}, {75, "3개월 남음"},
    };
    for (const auto& c : cases) EXPECT_EQ(deadlineCountdownText(c.days), QString::fromUtf8(c.text)) << c.days;
}

TEST(GoalTexts, PaceReasonAndTodoCount)
{
    EXPECT_EQ(weeklyPaceText(snapshot("ok", 90, 0)), QStringLiteral("이번 주 1시간 30분"));
    EXPECT_EQ(weeklyPaceText(snapshot("ok", 90, 180)), QStringLiteral("이번 주 1시간 30분 / 필요 3시간"));
    EXPECT_EQ(weeklyPaceText(snapshot("low", 90, 180)), std::nullopt);
    EXPECT_EQ(weeklyPaceText(snapshot("ok", std::nullopt, 180)), std::nullopt);
    EXPECT_EQ(weeklyPaceText(std::nullopt), std::nullopt);

    EXPECT_EQ(paceReasonText(snapshot("ok", 1, 1, QStringLiteral("  책 10권 읽기 \n")), QStringLiteral("책 10권 읽기 ")), std::nullopt);
    EXPECT_EQ(paceReasonText(snapshot("ok", 1, 1, QStringLiteral(" 이번 주 두 번 더 \n")), QStringLiteral("책")),
              QStringLiteral("이번 주 두 번 더"));
    EXPECT_EQ(paceReasonText(snapshot("ok", 1, 1, QStringLiteral(" ")), QStringLiteral("책")), std::nullopt);
    EXPECT_EQ(paceReasonText(std::nullopt, QStringLiteral("책")), std::nullopt);

    EXPECT_EQ(goalTodoCountText(3), QStringLiteral("이 목표의 할일 3개"));
    EXPECT_EQ(goalTodoCountText(0), std::nullopt);
    EXPECT_EQ(goalTodoCountText(-1), std::nullopt);
}

TEST(PacingSnapshots, LenientFields)
{
    const QJsonObject o{{QStringLiteral("goalId"), QStringLiteral("A")},
                        {QStringLiteral("remainingDays"), 3.5},
                        {QStringLiteral("actualWeeklyMin"), 90},
                        {QStringLiteral("requiredWeeklyMin"), QStringLiteral("120")},
                        {QStringLiteral("deadlineConfirmed"), true},
                        {QStringLiteral("confidence"), 3}};
    const auto s = PacingSnapshot::fromJson(o);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->goalId, QStringLiteral("A"));
    EXPECT_EQ(s->remainingDays, std::nullopt);
    EXPECT_EQ(s->actualWeeklyMin, 90);
    EXPECT_EQ(s->requiredWeeklyMin, std::nullopt);
    EXPECT_TRUE(s->deadlineConfirmed);
    EXPECT_EQ(s->confidence, QStringLiteral("none"));
    EXPECT_EQ(s->horizon, QStringLiteral("ongoing"));
    EXPECT_FALSE(PacingSnapshot::fromJson(QJsonValue(3)));
}
