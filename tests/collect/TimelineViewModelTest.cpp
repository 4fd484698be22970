#include "CollectorHarness.h"
#include "RunSync.h"

#include "backend/BackendClient.h"
#include "collect/LocalStore.h"
#include "collect/TimelineViewModel.h"
#include "core/Error.h"
#include "projects/data/SupabaseFocusProjectsRepository.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QString failedText = QStringLiteral("오늘 기록을 불러오지 못했어요. 잠시 후 다시 시도해 주세요.");

class ScriptedBlockSource final : public TimelineBlockSource {
public:
    QList<TimelineBlock> todayBlocks() override
    {
        if (fails) throw Error(QStringLiteral("읽지 못했어요"));
        return blocks;
    }
    QList<TimelineBlock> blocks;
    bool fails = false;
};

TimelineBlock timelineBlock(const QDateTime& start, qint64 seconds, std::optional<QUuid> project)
{
    return TimelineBlock{QUuid::createUuid(), start, start.addSecs(seconds), QStringLiteral("Editor"),
                         std::nullopt, std::nullopt, project, QStringLiteral("글쓰기")};
}

} // namespace

TEST(TimelineViewModel, StatesFollowTheBlockSourceAndALoadedSnapshotSurvivesAFailure)
{
    ManualClock clock;
    ScriptedBlockSource source;
    FakeProjectsRepository projects;
    TimelineViewModel model(source, projects, clock);
    EXPECT_TRUE(model.state().isLoading());
    EXPECT_FALSE(model.lastUpdatedAt());

    source.fails = true;
    runSync(model.reload());
    EXPECT_TRUE(model.state().isFailed());
    EXPECT_EQ(model.state().message(), failedText);
    EXPECT_FALSE(model.lastUpdatedAt());

    FocusProject p;
    p.id = QUuid::createUuid();
    p.name = QStringLiteral("집필");
    p.colorHex = QStringLiteral("#445566");
    projects.projects = {p};
    source.fails = false;
    source.blocks = {timelineBlock(clock.now(), 600, p.id)};
    runSync(model.reload());
    ASSERT_TRUE(model.state().isLoaded());
    ASSERT_EQ(model.state().value()->groups.size(), 1);
    EXPECT_EQ(model.state().value()->groups[0].projectName, QStringLiteral("집필"));
    EXPECT_EQ(model.lastUpdatedAt(), clock.now());

    const TimelineSnapshot shown = *model.state().value();
    clock.advance(60);
    source.fails = true;
    runSync(model.reload());
    ASSERT_TRUE(model.state().isLoaded());
    EXPECT_EQ(*model.state().value(), shown);
    EXPECT_EQ(model.lastUpdatedAt(), clock.now().addSecs(-60));
}

TEST(TimelineViewModel, FailedProjectFetch_DrawsBlocksWithoutStyles)
{
    ManualClock clock;
    ScriptedBlockSource source;
    FakeProjectsRepository projects;
    projects.fails = true;
    const QUuid id = QUuid::createUuid();
    source.blocks = {timelineBlock(clock.now(), 600, id)};
    TimelineViewModel model(source, projects, clock);
    runSync(model.reload());
    ASSERT_TRUE(model.state().isLoaded());
    ASSERT_EQ(model.state().value()->rows.size(), 1);
    EXPECT_EQ(model.state().value()->rows[0].projectName, QStringLiteral("미분류"));
    EXPECT_EQ(model.state().value()->shares[0].id, id.toString(QUuid::WithoutBraces).toUpper());
}

// The day plan keeps this model alive while its load is out. At the application's end that load is
// ended after the collector and the backend may be gone, and the model reads nothing more.
TEST(TimelineViewModel, ALoadEndedWithTheApplication_ReadsNoBlocksOfAGoneCollector)
{
    auto harness = std::make_unique<CollectorHarness>();
    harness->backend.holdAnswers(QStringLiteral("/rest/v1/focus_projects"));
    SupabaseFocusProjectsRepository projects(harness->sync());
    CollectorBlockSource source(harness->collector());
    ManualClock clock;
    TimelineViewModel model(source, projects, clock);
    auto load = model.reload();
    ASSERT_TRUE(waitUntil([&] { return harness->backend.heldCount() == 1; }, 30'000));

    harness.reset();
    endNetworkRequests();

    ASSERT_TRUE(load.isReady());
    EXPECT_TRUE(model.state().isLoading());
    EXPECT_FALSE(model.lastUpdatedAt());
}

TEST(CollectorBlockSource, ConvertsTheCollectorsDayAndFallsBackToTheInferredProject)
{
    CollectorHarness h;
    ActivityBlock own = makeBlock(h.clock.now().addSecs(-1200), 300);
    own.projectId = QUuid::createUuid();
    own.windowTitle = QStringLiteral("a.txt");
    ActivityBlock inferred = makeBlock(h.clock.now().addSecs(-600), 300);
    inferred.inferredProjectId = QUuid::createUuid();
    inferred.activitySummary = QStringLiteral("요약");
    h.store().saveBlocks({own, inferred});

    CollectorBlockSource source(h.collector());
    const QList<TimelineBlock> blocks = source.todayBlocks();
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0], (TimelineBlock{own.id, own.startedAt, own.endedAt, own.appName, own.windowTitle, std::nullopt,
                                        own.projectId, std::nullopt}));
    EXPECT_EQ(blocks[1].projectId, inferred.inferredProjectId);
    EXPECT_EQ(blocks[1].activitySummary, QStringLiteral("요약"));
}
