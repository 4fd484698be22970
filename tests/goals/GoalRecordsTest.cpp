#include "goals/data/Goal.h"

#include "QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using namespace corvel;

namespace {

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

std::optional<Goal> goalOf(const QJsonObject& row)
{
    const auto decoded = GoalRow::fromJson(row);
    return decoded ? Goal::fromRow(*decoded) : std::nullopt;
}

QJsonObject rowWith(const char* key, const QJsonValue& value)
{
    QJsonObject row{{QStringLiteral("id"), QStringLiteral("6f1c2b7e-0a4d-4c39-9b1e-2f8d5a7c3e10")}};
    row.insert(QLatin1String(key), value);
    return row;
}

} // namespace

TEST(LenientCells, RankFromNumbersAndTexts)
{
    struct Case {
        QJsonValue cell;
        std::optional<qint64> rank;
    } cases[] = {
        {3, 3},
        {3.0, 3},
        {QStringLiteral("3"), 3},
        {QStringLiteral("3.7"), 3},
        {-2.9, -2},
        {QStringLiteral("0x10"), 16},
        {QStringLiteral("+4"), 4},
        {QStringLiteral("3 "), std::nullopt},
        {QStringLiteral(" 3"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {true, std::nullopt},
        {QJsonValue::Null, std::nullopt},
        {QJsonArray{}, std::nullopt},
        {QJsonObject{}, std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
        {QStringLiteral("nan"), std::nullopt},
        {1e20, std::nullopt},
        {QStringLiteral("-1e20"), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto goal = goalOf(rowWith("priority_rank", c.cell));
        ASSERT_TRUE(goal) << QJsonDocument(QJsonArray{c.cell}).toJson().toStdString();
        EXPECT_EQ(goal->priorityRank, c.rank) << QJsonDocument(QJsonArray{c.cell}).toJson().toStdString();
    }
}

TEST(LenientCells, TextsAndNumbersNeverFail)
{
    EXPECT_EQ(LenientNumber::fromJson(QStringLiteral("45.5")).doubleValue, 45.5);
    EXPECT_EQ(LenientNumber::fromJson(QStringLiteral("45%")).doubleValue, std::nullopt);
    EXPECT_TRUE(std::isinf(*LenientNumber::fromJson(QStringLiteral("inf")).doubleValue));
    // A text with a NUL inside is not consumed whole.
    EXPECT_EQ(LenientNumber::fromJson(QString::fromUtf16(u"4\u00005", 3)).doubleValue, std::nullopt);
    EXPECT_NE(LenientNumber::fromJson(QStringLiteral("nan")), LenientNumber::fromJson(QStringLiteral("nan")));
    EXPECT_EQ(LenientString::fromJson(QStringLiteral("complete")).value, QStringLiteral("complete"));
    EXPECT_EQ(LenientString::fromJson(7).value, std::nullopt);

    const auto goal = goalOf(rowWith("percentage", QStringLiteral("45.5")));
    ASSERT_TRUE(goal);
    EXPECT_EQ(goal->progress.percentage, 45.5);
    EXPECT_EQ(goalOf(rowWith("percentage", QStringLiteral("45%")))->progress.percentage, std::nullopt);
}

TEST(GoalRows, StrictTextsLenientCells)
{
    // A number in a text column fails the row; inside "monthly_status" it is a month without text.
    EXPECT_FALSE(GoalRow::fromJson(rowWith("title", 5)));
    EXPECT_FALSE(GoalRow::fromJson(rowWith("target_date", 5)));
    EXPECT_FALSE(GoalRow::fromJson(rowWith("monthly_status", QStringLiteral("complete"))));
    EXPECT_FALSE(GoalRow::fromJson(json(R"({"title": "no id"})")));
    EXPECT_FALSE(GoalRow::fromJson(json(R"({"id": 7})")));
    const auto monthly = goalOf(rowWith("monthly_status", QJsonArray{QStringLiteral("complete"), 5, QJsonValue::Null}));
    ASSERT_TRUE(monthly);
    EXPECT_EQ(monthly->progress.monthStatuses[0], GoalMonthStatus::Complete);
    EXPECT_EQ(monthly->progress.monthStatuses[1], GoalMonthStatus::Pending);
    EXPECT_TRUE(monthly->progress.hasMonthlyStatusRecord);

    // A row that reads but has no UUID gives no goal.
    EXPECT_TRUE(GoalRow::fromJson(json(R"({"id": "goal-1"})")));
    EXPECT_FALSE(goalOf(json(R"({"id": "goal-1"})")));
}

TEST(GoalRows, Defaults)
{
    const auto bare = goalOf(json(R"({"id": "6F1C2B7E-0A4D-4C39-9B1E-2F8D5A7C3E10"})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->title, QString());
    EXPECT_EQ(bare->description, std::nullopt);
    EXPECT_EQ(bare->type, QString());
    EXPECT_EQ(bare->targetDateSource, QStringLiteral("user"));
    EXPECT_EQ(bare->status, QStringLiteral("active"));
    EXPECT_EQ(bare->createdAt, QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(bare->progress.kind, GoalProgress::Kind::Unsupported);

    EXPECT_EQ(goalOf(rowWith("description", QStringLiteral("")))->description, std::nullopt);
    EXPECT_EQ(goalOf(rowWith("description", QStringLiteral(" ")))->description, QStringLiteral(" "));

    const auto dated = goalOf(rowWith("target_date", QStringLiteral("2025-03-15")));
    EXPECT_EQ(dated->targetDate, QDateTime(QDate(2025, 3, 15), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(dated->needsDeadlineConfirmation());
    EXPECT_EQ(goalOf(rowWith("target_date", QStringLiteral("15.03.2025")))->targetDate, std::nullopt);

    const auto created = goalOf(rowWith("created_at", QStringLiteral("2025-01-02T03:04:05.123456+00:00")));
    EXPECT_EQ(created->createdAt, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 123), Qt::UTC));
}

TEST(GoalRows, DeadlineConfirmationBySource)
{
    struct Case {
        const char* source;
        bool needs;
    } cases[] = {{"user", false}, {"", true}, {"User", true}, {"phone", true}};
    for (const auto& c : cases) {
        auto row = rowWith("target_date", QStringLiteral("2025-06-30"));
        row.insert(QStringLiteral("target_date_source"), QString::fromUtf8(c.source));
        EXPECT_EQ(goalOf(row)->needsDeadlineConfirmation(), c.needs) << c.source;
    }
    auto noDate = rowWith("target_date_source", QStringLiteral("phone"));
    EXPECT_FALSE(goalOf(noDate)->needsDeadlineConfirmation());
}

TEST(GoalRows, DisplayOrder)
{
    const auto goal = [](const char* id, std::optional<qint64> rank, std::optional<QDateTime> created) {
        Goal g;
        g.id = QUuid::fromString(QLatin1String(id));
        g.priorityRank = rank;
        if (created) g.createdAt = *created;
        return g;
    };
    const QDateTime early(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime late = early.addDays(1);
    QList<Goal> goals{
        goal("00000000-0000-0000-0000-000000000001", 2, early),
        goal("00000000-0000-0000-0000-000000000002", std::nullopt, early),
        goal("00000000-0000-0000-0000-000000000003", 1, late),
        goal("00000000-0000-0000-0000-00000000000b", 1, early),
        goal("00000000-0000-0000-0000-00000000000a", 1, early),
        goal("00000000-0000-0000-0000-000000000006", 1, std::nullopt),
    };
    std::sort(goals.begin(), goals.end(), Goal::displayOrder);
    QStringList order;
    for (const auto& g : goals) order << g.id.toString(QUuid::WithoutBraces).right(1);
    EXPECT_EQ(order, (QStringList{"6", "a", "b", "3", "1", "2"}));
    EXPECT_FALSE(Goal::displayOrder(goals[0], goals[0]));
}
