#include "projects/data/FocusProject.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

std::optional<FocusProject> fromRow(const char* json)
{
    return FocusProject::fromRow(QJsonDocument::fromJson(QByteArray(json)).object());
}

} // namespace

TEST(FocusProject, FromRow_DefaultsAndRuleFields)
{
    const std::optional<FocusProject> project = fromRow(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e",
        "name":"글쓰기","color":"#E8B75C","goal_id":"nope","description":"  ",
        "mapping_rules":[{"field":"app_name","pattern":"Pages"},{"field":"window_title","pattern":"초안"},
                         {"field":"url","pattern":"docs"},{"field":"App_name","pattern":"x","extra":1}]})");
    ASSERT_TRUE(project);
    EXPECT_EQ(project->status, QStringLiteral("active"));
    EXPECT_FALSE(project->goalId);
    EXPECT_EQ(project->areaDescription, QStringLiteral("  "));
    ASSERT_EQ(project->mappingRules.size(), 4);
    QStringList fields;
    for (const MappingRule& rule : project->mappingRules)
        fields << rule.field;
    EXPECT_EQ(fields, (QStringList{"app", "title", "url", "App_name"}));
    EXPECT_EQ(project->mappingRules[1].pattern, QStringLiteral("초안"));

    const std::optional<FocusProject> archived = fromRow(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e",
        "name":"a","color":"#000000","status":"archived","description":"","mapping_rules":null})");
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->status, QStringLiteral("archived"));
    EXPECT_TRUE(archived->mappingRules.isEmpty());
    EXPECT_FALSE(archived->areaDescription);

    // Rules get fresh ids, so two readings of one row differ once it has a rule.
    EXPECT_NE(project, fromRow(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"글쓰기",
        "color":"#E8B75C","goal_id":"nope","description":"  ","mapping_rules":[{"field":"app_name","pattern":"Pages"},
        {"field":"window_title","pattern":"초안"},{"field":"url","pattern":"docs"},{"field":"App_name","pattern":"x"}]})"));
}

TEST(FocusProject, FromRow_UnreadableRowsGiveNone)
{
    EXPECT_FALSE(fromRow(R"({"id":"x","name":"a","color":"#000000"})"));
    EXPECT_FALSE(fromRow(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","color":"#000000"})"));
    EXPECT_FALSE(fromRow(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"a","color":"#000000",
        "mapping_rules":[{"field":"app"}]})"));
}

TEST(FocusProject, StyleMap_LaterDuplicateWins_ColourUnchanged)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    FocusProject first{a, "첫째", "#111111", {}, {}, "paused", {}};
    FocusProject other{b, "둘째", "", {}, {}, "active", {}};
    FocusProject again{a, "다시", "#222222", {}, {}, "active", {}};
    const QHash<QUuid, ProjectStyle> styles = FocusProject::styleMap({first, other, again});
    EXPECT_EQ(styles.size(), 2);
    EXPECT_EQ(styles.value(a), (ProjectStyle{"다시", "#222222"}));
    EXPECT_EQ(styles.value(b), (ProjectStyle{"둘째", ""}));
    EXPECT_TRUE(FocusProject::styleMap({}).isEmpty());
}

TEST(FocusProject, FromRow_MoreDecodeCases)
{
    const auto noRules = fromRow(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"a","color":"#000000"})");
    ASSERT_TRUE(noRules);
    EXPECT_TRUE(noRules->mappingRules.isEmpty());
    EXPECT_EQ(noRules->goalId, std::nullopt);

    const auto linked = fromRow(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"a","color":"#000000",
        "goal_id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"})");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->goalId, QUuid::fromString(QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7")));

    // A missing colour, or a rule member that is not text, leaves nothing to read.
    EXPECT_FALSE(fromRow(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"a"})"));
    EXPECT_FALSE(fromRow(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"a","color":"#000000",
        "mapping_rules":[{"field":"app","pattern":3}]})"));
    EXPECT_FALSE(fromRow(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"a","color":"#000000",
        "mapping_rules":["app"]})"));
}
