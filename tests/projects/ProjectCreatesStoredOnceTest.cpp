#include "ProxiedBackendTest.h"

#include "projects/data/SupabaseFocusProjectsRepository.h"
#include "projects/SupabaseProjectBoardRepository.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class ProjectCreatesStoredOnce : public ProxiedBackendTest {
protected:
    void SetUp() override
    {
        ProxiedBackendTest::SetUp();
    }
};

} // namespace

TEST_F(ProjectCreatesStoredOnce, ProjectAndReview_AnswerLost_OneRowAndTheCallSucceeds)
{
    SupabaseFocusProjectsRepository projects(*sync);
    SupabaseProjectBoardRepository board(*sync, clock);
    for (const LostAnswer& lost : lostAnswers()) {
        SCOPED_TRACE(lost.name);
        backend.clearRows(QStringLiteral("focus_projects"));
        backend.clearRows(QStringLiteral("project_reviews"));

        loseNextInsertAnswer(lost, QStringLiteral("focus_projects"));
        const FocusProject project =
            runSync(projects.createProject(QStringLiteral("독서"), QStringLiteral("#34C759"), std::nullopt, std::nullopt, {}));
        EXPECT_EQ(project.name, QStringLiteral("독서"));
        ASSERT_EQ(backend.rows(QStringLiteral("focus_projects")).size(), 1);
        EXPECT_EQ(parseUuidText(backend.rows(QStringLiteral("focus_projects"))[0].toObject().value("id").toString()), project.id);

        loseNextInsertAnswer(lost, QStringLiteral("project_reviews"));
        EXPECT_NO_THROW(runSync(board.insertReview(clock.now(), ProjectReviewSnapshot::capture({}, {}), {"한 줄"})));
        EXPECT_EQ(backend.rows(QStringLiteral("project_reviews")).size(), 1);
    }
}
