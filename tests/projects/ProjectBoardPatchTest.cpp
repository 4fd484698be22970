#include "projects/ProjectBoardPatch.h"

#include "ScopedTimeZone.h"

#include <QJsonDocument>
#include <QStringList>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

QDateTime patchUtc(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::UTC);
}

QStringList keys(const QJsonObject& object)
{
    QStringList out = object.keys();
    out.sort();
    return out;
}

class ProjectBoardPatchTest : public ::testing::Test {
protected:
    test::ScopedTimeZone tz{"America/Los_Angeles"};
    QDateTime now = patchUtc(2025, 3, 7, 1, 2, 3, 456);
};

} // namespace

TEST_F(ProjectBoardPatchTest, HoldWithRevisit_ThreeKeysAndWholeSecondStamp)
{
    ProjectBoardPatch patch;
    patch.stage = ProjectStage::Hold;
    patch.revisitOn = Change<QDateTime>::set(patchUtc(2025, 3, 21));
    const QJsonObject body = patch.toJson(now);
    EXPECT_EQ(keys(body), (QStringList{"revisit_on", "stage", "stage_changed_at"}));
    EXPECT_EQ(body.value("stage").toString(), QStringLiteral("hold"));
    EXPECT_EQ(body.value("stage_changed_at").toString(), QStringLiteral("2025-03-07T01:02:03Z"));
    EXPECT_EQ(body.value("revisit_on").toString(), QStringLiteral("2025-03-21"));
}

TEST_F(ProjectBoardPatchTest, RevisitDayIsTheKoreanDay)
{
    ProjectBoardPatch patch;
    patch.revisitOn = Change<QDateTime>::set(patchUtc(2025, 3, 20, 16, 30));
    EXPECT_EQ(patch.toJson(now).value("revisit_on").toString(), QStringLiteral("2025-03-21"));
}

TEST_F(ProjectBoardPatchTest, ClearsAreNullAndNotEmpty_LinksAreUpperCase)
{
    ProjectBoardPatch clearing;
    clearing.goalId = Change<QUuid>::cleared();
    clearing.memo = Change<QString>::cleared();
    EXPECT_FALSE(clearing.isEmpty());
    const QJsonObject body = clearing.toJson(now);
    EXPECT_EQ(keys(body), (QStringList{"goal_id", "memo"}));
    EXPECT_TRUE(body.value("goal_id").isNull());
    EXPECT_TRUE(body.value("memo").isNull());

    ProjectBoardPatch linking;
    const QUuid goal = QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    linking.goalId = Change<QUuid>::set(goal);
    linking.kpiNote = Change<QString>::set(QString());
    linking.tracked = false;
    const QJsonObject linked = linking.toJson(now);
    EXPECT_EQ(linked.value("goal_id").toString(), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(linked.value("kpi_note"), QJsonValue(QString()));
    EXPECT_EQ(linked.value("tracked"), QJsonValue(false));
}

TEST_F(ProjectBoardPatchTest, PriorityAndSortOrderCarryNoStamp)
{
    ProjectBoardPatch patch;
    patch.priority = ProjectPriority::Later;
    patch.sortOrder = 3;
    EXPECT_EQ(patch.toJson(now), (QJsonObject{{"priority", "later"}, {"sort_order", 3}}));
}

TEST_F(ProjectBoardPatchTest, SameStageAgain_FreshStampAtEachEncoding)
{
    ProjectBoardPatch patch;
    patch.stage = ProjectStage::Go;
    EXPECT_EQ(patch.toJson(now).value("stage_changed_at").toString(), QStringLiteral("2025-03-07T01:02:03Z"));
    EXPECT_EQ(patch.toJson(now.addSecs(90)).value("stage_changed_at").toString(),
              QStringLiteral("2025-03-07T01:03:33Z"));
    EXPECT_EQ(patch.toJson(now).value("stage").toString(), QStringLiteral("go"));
}

TEST_F(ProjectBoardPatchTest, EmptyPatch_EncodesToEmptyObject)
{
    const ProjectBoardPatch patch;
    EXPECT_TRUE(patch.isEmpty());
    EXPECT_EQ(QJsonDocument(patch.toJson(now)).toJson(QJsonDocument::Compact), QByteArray("{}"));
}

TEST_F(ProjectBoardPatchTest, AppliedTo_ChangesOnlyPresentFields)
{
    BoardProject project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("원고");
    project.goalId = QUuid::createUuid();
    project.memo = QStringLiteral("메모");
    project.kpiNote = QStringLiteral("주 3회");
    project.revisitOn = patchUtc(2025, 4, 1);
    project.sortOrder = 4;

    ProjectBoardPatch patch;
    patch.goalId = Change<QUuid>::cleared();
    patch.revisitOn = Change<QDateTime>::cleared();
    patch.stage = ProjectStage::Drop;
    patch.kpiNote = Change<QString>::set(QStringLiteral("주 5회"));

    BoardProject expected = project;
    expected.goalId.reset();
    expected.revisitOn.reset();
    expected.stage = ProjectStage::Drop;
    expected.kpiNote = QStringLiteral("주 5회");
    EXPECT_EQ(patch.appliedTo(project), expected);
    EXPECT_EQ(ProjectBoardPatch().appliedTo(project), project);
}
