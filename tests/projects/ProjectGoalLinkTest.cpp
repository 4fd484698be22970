#include "BackendTest.h"
#include "RunSync.h"

#include "core/UuidText.h"
#include "projects/data/SupabaseFocusProjectsRepository.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

// Linking a project to a goal writes the link alone: values changed elsewhere since the page
// read the project stay as they are.
class ProjectGoalLink : public BackendTest {};

TEST_F(ProjectGoalLink, WritesOnlyTheGoalId_APhoneRenameSurvives)
{
    const QUuid projectId = QUuid::createUuid();
    backend.insertRows(QStringLiteral("focus_projects"),
                         QJsonArray{QJsonObject{{"id", projectId.toString(QUuid::WithoutBraces)},
                                                {"user_id", userId.toString(QUuid::WithoutBraces)},
                                                {"name", "처음 이름"},
                                                {"color", "#336699"},
                                                {"status", "active"},
                                                {"mapping_rules", QJsonArray{QJsonObject{{"field", "app"}, {"pattern", "Xcode"}}}}}});
    storeSession();
    auto sync = makeSync();
    SupabaseFocusProjectsRepository repository(*sync);
    const QList<FocusProject> loaded = runSync(repository.fetchProjects());
    ASSERT_EQ(loaded.size(), 1);

    // Renamed on the phone after the page loaded.
    QJsonArray rows = backend.rows(QStringLiteral("focus_projects"));
    QJsonObject renamed = rows[0].toObject();
    renamed.insert("name", "폰에서 바꾼 이름");
    backend.clearRows(QStringLiteral("focus_projects"));
    backend.insertRows(QStringLiteral("focus_projects"), QJsonArray{renamed});

    const QUuid goalId = QUuid::createUuid();
    backend.insertRows(QStringLiteral("goals"), QJsonArray{QJsonObject{{"id", goalId.toString(QUuid::WithoutBraces)},
                                                                       {"user_id", userId.toString(QUuid::WithoutBraces)},
                                                                       {"title", "출시"}, {"type", "percentage"}, {"year", 2026}}});
    runSync(repository.setProjectGoal(projectId, goalId));

    const auto patches = backend.requestsTo(QStringLiteral("/rest/v1/focus_projects"));
    ASSERT_EQ(patches.size(), 2);
    EXPECT_EQ(patches[1].method, QByteArray("PATCH"));
    EXPECT_EQ(patches[1].queryValue("id"), QStringLiteral("eq.") + canonicalUuidText(projectId));
    EXPECT_EQ(patches[1].json().toObject(), (QJsonObject{{"goal_id", canonicalUuidText(goalId)}}));
    const QJsonObject stored = backend.rows(QStringLiteral("focus_projects"))[0].toObject();
    EXPECT_EQ(stored.value("name"), QJsonValue("폰에서 바꾼 이름"));
    EXPECT_EQ(stored.value("goal_id"), QJsonValue(goalId.toString(QUuid::WithoutBraces)));
    EXPECT_EQ(stored.value("mapping_rules").toArray().size(), 1);
}
