#include "projects/PreviewHanilRepository.h"
#include "projects/PreviewProjectBoardRepository.h"

#include "core/Clock.h"

#include "RunSync.h"

#include <gtest/gtest.h>

using namespace corvel;
using corvel::test::runSync;

namespace {

BoardProject sortedProject(const QString& name, qint64 sortOrder)
{
    BoardProject p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.sortOrder = sortOrder;
    p.goalId = QUuid::createUuid();
    p.memo = QStringLiteral("메모");
    return p;
}

class PreviewBoard : public ::testing::Test {
protected:
    BoardProject a = sortedProject("A", 1);
    BoardProject b = sortedProject("B", 7);
    BoardProject c = sortedProject("C", 3);
    ManualClock clock;
    PreviewProjectBoardRepository repository{{{a.id, a}, {b.id, b}, {c.id, c}}, ProjectReviewSettings{7, {}, 2}, clock};
};

} // namespace

TEST_F(PreviewBoard, Reorder_NumbersListedIdsFromOne_OthersAndUnknownIdsPassedOver)
{
    runSync(repository.reorder({c.id, QUuid::createUuid(), a.id}));
    EXPECT_EQ(repository.store().value(c.id).sortOrder, 1);
    EXPECT_EQ(repository.store().value(a.id).sortOrder, 3);
    EXPECT_EQ(repository.store().value(b.id).sortOrder, 7);
    EXPECT_EQ(repository.store().size(), 3);

    runSync(repository.reorder({c.id, a.id}));
    EXPECT_EQ(repository.store().value(a.id).sortOrder, 2);
}

TEST_F(PreviewBoard, UpdateProject_AppliesClears_UnknownIdChangesNothing)
{
    ProjectBoardPatch patch;
    patch.goalId = Change<QUuid>::cleared();
    patch.memo = Change<QString>::cleared();
    patch.tracked = false;
    runSync(repository.updateProject(b.id, patch));
    const BoardProject stored = repository.store().value(b.id);
    EXPECT_FALSE(stored.goalId);
    EXPECT_FALSE(stored.memo);
    EXPECT_FALSE(stored.tracked);
    EXPECT_EQ(stored.name, QStringLiteral("B"));

    const auto before = repository.store();
    runSync(repository.updateProject(QUuid::createUuid(), patch));
    EXPECT_EQ(repository.store(), before);

    const QList<BoardProject> board = runSync(repository.loadBoard());
    EXPECT_EQ(board.size(), 3);
    EXPECT_TRUE(board.contains(stored));
}

TEST_F(PreviewBoard, Settings_SavedWhole_LastReviewTwoWeeksAgo)
{
    EXPECT_EQ(runSync(repository.loadReviewSettings()), (ProjectReviewSettings{7, {}, 2}));
    const ProjectReviewSettings changed{28, clock.now().addDays(3), 0};
    runSync(repository.saveReviewSettings(changed));
    EXPECT_EQ(runSync(repository.loadReviewSettings()), changed);
    EXPECT_EQ(runSync(repository.recentReviewFinishedAt()), clock.now().addSecs(-1'209'600));
    runSync(repository.insertReview(clock.now(), {}, {}));
    EXPECT_EQ(runSync(repository.loadReviewSettings()), changed);
}

TEST(PreviewHanil, ActingOnASuggestionRemovesIt_OnlyAddedAnswersAnId)
{
    const auto suggestion = [](HanilSuggestionKind kind, HanilSuggestionStatus status) {
        HanilSuggestion s;
        s.id = QUuid::createUuid();
        s.kind = kind;
        s.status = status;
        return s;
    };
    const HanilSuggestion todo = suggestion(HanilSuggestionKind::Todo, HanilSuggestionStatus::Open);
    const HanilSuggestion project = suggestion(HanilSuggestionKind::Project, HanilSuggestionStatus::Rejected);
    const HanilSuggestion other = suggestion(HanilSuggestionKind::Project, HanilSuggestionStatus::Open);
    PreviewHanilRepository repository({todo, project, other});
    EXPECT_EQ(runSync(repository.fetchOpenSuggestions(HanilSuggestionKind::Project)),
              (QList<HanilSuggestion>{project, other}));

    EXPECT_TRUE(runSync(repository.actOnSuggestion(todo.id, HanilSuggestionStatus::Added)));
    EXPECT_FALSE(runSync(repository.actOnSuggestion(project.id, HanilSuggestionStatus::Folded)));
    EXPECT_FALSE(runSync(repository.actOnSuggestion(other.id, HanilSuggestionStatus::Rejected, QStringLiteral("제목"))));
    EXPECT_TRUE(runSync(repository.fetchOpenSuggestions()).isEmpty());
    EXPECT_TRUE(runSync(repository.actOnSuggestion(QUuid::createUuid(), HanilSuggestionStatus::Added)).has_value());
    EXPECT_TRUE(runSync(repository.requestNow()));
    EXPECT_FALSE(runSync(repository.fetchStatus()));
}
