#include "projects/ProjectReviewSettings.h"
#include "projects/ProjectReviewSnapshot.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

BoardProject weeklyProject(QList<qint64> weeks, ProjectStage stage = ProjectStage::Go)
{
    BoardProject p;
    p.id = QUuid::createUuid();
    p.name = QStringLiteral("p");
    p.stage = stage;
    p.weekMinutes = std::move(weeks);
    return p;
}

QString upperText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

TEST(ProjectReviewSettings, DefaultsAndCadenceLabels)
{
    EXPECT_EQ(ProjectReviewSettings::defaults(), (ProjectReviewSettings{14, std::nullopt, 0}));
    const QList<std::pair<qint64, QString>> cases{
        {0, "원할 때만"}, {7, "1주마다"}, {14, "2주마다"}, {28, "4주마다"}, {21, "21일마다"}, {1, "1일마다"},
    };
    for (const auto& [days, label] : cases)
        EXPECT_EQ(ProjectReviewSettings::cadenceLabel(days), label) << days;
    QList<qint64> optionDays;
    for (const auto& option : ProjectReviewSettings::cadenceOptions())
        optionDays << option.days;
    EXPECT_EQ(optionDays, (QList<qint64>{0, 7, 14, 28}));
}

TEST(ProjectReviewSnapshot, Capture_MinutesOverAllWeeks_GoalOnlyWhenLinked_IdsUpperCase)
{
    BoardProject linked = weeklyProject({30, 0, 45, 15});
    linked.goalId = QUuid::createUuid();
    linked.sortOrder = 3;
    BoardProject untracked = weeklyProject({30, 0, 45, 15}, ProjectStage::Drop);
    untracked.tracked = false;
    untracked.sortOrder = 7;
    const BoardProject empty = weeklyProject({}, ProjectStage::Hold);
    const QUuid goal = QUuid::createUuid();

    const ProjectReviewSnapshot snapshot = ProjectReviewSnapshot::capture({goal}, {linked, untracked, empty});
    EXPECT_EQ(snapshot.goals, QList<QString>{upperText(goal)});
    EXPECT_EQ(snapshot.projects.value(upperText(linked.id)),
              (ProjectReviewSnapshot::Entry{"go", upperText(*linked.goalId), 3, 90}));
    EXPECT_EQ(snapshot.projects.value(upperText(untracked.id)), (ProjectReviewSnapshot::Entry{"drop", std::nullopt, 7, 90}));
    EXPECT_EQ(snapshot.projects.value(upperText(empty.id)), (ProjectReviewSnapshot::Entry{"hold", std::nullopt, 0, 0}));

    const QJsonObject json = snapshot.toJson();
    const QJsonObject unlinkedEntry = json.value("projects").toObject().value(upperText(untracked.id)).toObject();
    EXPECT_FALSE(unlinkedEntry.contains("goal_id"));
    EXPECT_EQ(unlinkedEntry, (QJsonObject{{"stage", "drop"}, {"sort_order", 7}, {"minutes_28d", 90}}));
    EXPECT_EQ(json.value("projects").toObject().value(upperText(linked.id)).toObject().value("goal_id").toString(),
              upperText(*linked.goalId));
    EXPECT_EQ(ProjectReviewSnapshot::fromJson(json), snapshot);
}

TEST(ProjectReviewSnapshot, Empty_GivesEmptyArrayAndObject)
{
    const QJsonObject json = ProjectReviewSnapshot::capture({}, {}).toJson();
    EXPECT_EQ(QJsonDocument(json).toJson(QJsonDocument::Compact), QByteArray(R"({"goals":[],"projects":{}})"));
}

TEST(ProjectReviewSnapshot, FromJson_RequiredMembers)
{
    const auto read = [](const char* text) {
        return ProjectReviewSnapshot::fromJson(QJsonDocument::fromJson(QByteArray(text)).object());
    };
    EXPECT_TRUE(read(R"({"goals":["A"],"projects":{"P":{"stage":"go","sort_order":1,"minutes_28d":0}}})"));
    EXPECT_FALSE(read(R"({"goals":[],"projects":{"P":{"sort_order":1,"minutes_28d":0}}})"));
    EXPECT_FALSE(read(R"({"goals":[],"projects":{"P":{"stage":"go","minutes_28d":0}}})"));
    EXPECT_FALSE(read(R"({"goals":[],"projects":{"P":{"stage":"go","sort_order":1}}})"));
    EXPECT_FALSE(read(R"({"projects":{}})"));
    EXPECT_FALSE(read(R"({"goals":[],"projects":[]})"));
    EXPECT_FALSE(read(R"({"goals":[1],"projects":{}})"));
}
