#include "BlockFixtures.h"

#include "collect/LocalStore.h"
#include "collect/Reclassification.h"
#include "projects/data/FocusProject.h"

#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

ActivityBlock at(int h1, int m1, int h2, int m2, std::optional<QUuid> project = {})
{
    ActivityBlock b = block(utc(h1, m1), utc(h2, m2));
    b.projectId = project;
    return b;
}

ActivityBlock titled(ActivityBlock b, const QString& title)
{
    b.windowTitle = title;
    return b;
}

FocusProject xcodeProject()
{
    FocusProject project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("앱");
    project.mappingRules = {{QUuid::createUuid(), QStringLiteral("app"), QStringLiteral("Xcode")}};
    return project;
}

} // namespace

TEST(NeighbourProjects, Table)
{
    const QUuid p = QUuid::createUuid();
    const QUuid q = QUuid::createUuid();
    const QUuid r = QUuid::createUuid();
    struct Case {
        const char* what;
        QList<ActivityBlock> blocks;
        int target;
        std::optional<QUuid> expected;
    };
    ActivityBlock inferredOnly = at(9, 50, 9, 55);
    inferredOnly.inferredProjectId = r;
    inferredOnly.windowTitle = QStringLiteral("문서.txt");
    ActivityBlock labelled = at(10, 0, 10, 5);
    labelled.activitySummary = QStringLiteral("코딩");
    ActivityBlock reinferred = at(10, 0, 10, 5);
    reinferred.inferredProjectId = q;
    const Case cases[] = {
        {"gap of 10 min", {at(9, 40, 9, 50, p), at(10, 0, 10, 5)}, 1, p},
        {"exactly 15 min", {at(9, 40, 9, 45, p), at(10, 0, 10, 5)}, 1, p},
        {"earlier too far, later near", {at(9, 40, 9, 44, p), at(10, 0, 10, 5), at(10, 10, 10, 20, q)}, 1, q},
        {"earlier wins", {at(9, 50, 9, 55, p), at(10, 0, 10, 5), at(10, 10, 10, 20, q)}, 1, p},
        {"passes a block without project",
         {at(9, 50, 9, 55, p), titled(at(9, 55, 9, 58), "notes.md"), at(10, 0, 10, 5)}, 2, p},
        {"inferred project passes on", {inferredOnly, at(10, 0, 10, 5)}, 1, r},
        {"scan stops at the first far block", {at(9, 0, 10, 0, p), at(9, 10, 9, 12), at(10, 5, 10, 10)}, 2,
         std::nullopt},
        {"title equal to app qualifies", {at(9, 50, 9, 55, p), titled(at(10, 0, 10, 5), " Xcode ")}, 1, p},
        {"document title does not", {at(9, 50, 9, 55, p), titled(at(10, 0, 10, 5), "main.cpp")}, 1, std::nullopt},
        {"labelled block does not", {at(9, 50, 9, 55, p), labelled}, 1, std::nullopt},
        {"inferred again", {at(9, 50, 9, 55, p), reinferred}, 1, p},
        {"no chaining", {at(9, 40, 9, 45, p), at(9, 50, 9, 58), at(10, 1, 10, 5)}, 2, std::nullopt},
        {"away block is passed over",
         {at(9, 50, 9, 55, p), block(utc(9, 55), utc(10, 20), awayAppName), at(10, 0, 10, 5)}, 2, p},
        {"overlap counts as near", {at(9, 0, 10, 30, p), at(10, 0, 10, 5)}, 1, p},
    };
    for (const Case& c : cases) {
        const QHash<QUuid, QUuid> inferred = inferNeighbourProjects(c.blocks, 900);
        const QUuid target = c.blocks[c.target].id;
        EXPECT_EQ(inferred.contains(target) ? std::optional(inferred.value(target)) : std::nullopt, c.expected)
            << c.what;
    }
    const QList<ActivityBlock> away{at(9, 50, 9, 55, p), block(utc(10, 0), utc(10, 5), awayAppName)};
    EXPECT_TRUE(inferNeighbourProjects(away, 900).isEmpty());
}

TEST(ReclassifyBlocks, RulesForEveryDay_NeighboursForToday_UploadTimesKept)
{
    const QTimeZone zone(0);
    ManualClock clock{utc(12, 0)};
    LocalStore store(QStringLiteral(":memory:"), clock);

    const FocusProject project = xcodeProject();

    ActivityBlock lastWeek = at(9, 0, 9, 10);
    lastWeek.startedAt = lastWeek.startedAt.addDays(-7);
    lastWeek.endedAt = lastWeek.endedAt.addDays(-7);
    ActivityBlock lastWeekOther = block(lastWeek.endedAt, lastWeek.endedAt.addSecs(60), QStringLiteral("Finder"));
    ActivityBlock yesterday = at(23, 50, 23, 59);
    yesterday.startedAt = utc(23, 50).addDays(-1);
    yesterday.endedAt = utc(23, 59).addDays(-1);
    const ActivityBlock firstToday = block(utc(0, 5), utc(0, 10), QStringLiteral("Finder"));
    const ActivityBlock direct = at(9, 40, 9, 50);
    const ActivityBlock target = block(utc(10, 0), utc(10, 5), QStringLiteral("Finder"));
    store.saveBlocks({lastWeek, lastWeekOther, yesterday, firstToday, direct, target});
    store.markUploaded({lastWeek.id}, utc(8, 0).addDays(-7));

    store.reclassifyBlocks({project}, zone);

    const QList<ActivityBlock> old = store.blocks(lastWeek.startedAt, zone);
    ASSERT_EQ(old.size(), 2);
    EXPECT_EQ(old[0].projectId, project.id);
    EXPECT_FALSE(old[1].inferredProjectId); // neighbours only today
    EXPECT_EQ(store.pendingBlocks().size(), 5); // the uploaded one stays uploaded

    const QList<ActivityBlock> today = store.blocks(clock.now(), zone);
    ASSERT_EQ(today.size(), 3);
    EXPECT_FALSE(today[0].inferredProjectId); // yesterday's blocks are no neighbours
    EXPECT_EQ(today[1].projectId, project.id);
    EXPECT_EQ(today[2].inferredProjectId, project.id); // from a block matched in this same call
    EXPECT_FALSE(today[2].projectId);
}

TEST(ReclassifyBlocks, FailedInferenceWriteKeepsTheDirectOne)
{
    const QTimeZone zone(0);
    ManualClock clock{utc(12, 0)};
    LocalStore store(QStringLiteral(":memory:"), clock);
    const FocusProject project = xcodeProject();
    store.saveBlocks({at(9, 40, 9, 50), block(utc(10, 0), utc(10, 5), QStringLiteral("Finder"))});
    store.dbQueue().write([](SQLite::Database& db) {
        db.exec("CREATE TRIGGER refuse BEFORE UPDATE OF inferred_project_id ON pending_blocks"
                " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    EXPECT_THROW(store.reclassifyBlocks({project}, zone), LocalStoreError);
    const QList<ActivityBlock> today = store.blocks(clock.now(), zone);
    EXPECT_EQ(today[0].projectId, project.id);
    EXPECT_FALSE(today[1].inferredProjectId);
}
