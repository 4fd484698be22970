#include "BlockFixtures.h"

#include "collect/ProjectMatcher.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

FocusProject project(const QString& name, QList<std::pair<QString, QString>> rules,
                     const QString& status = QStringLiteral("active"))
{
    FocusProject p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.colorHex = QStringLiteral("#123456");
    p.status = status;
    for (const auto& [field, pattern] : rules)
        p.mappingRules.append({QUuid::createUuid(), field, pattern});
    return p;
}

ActivityBlock activity(const QString& app, std::optional<QString> title = {}, std::optional<QString> url = {})
{
    ActivityBlock b = block(utc(9, 0), utc(9, 5), app);
    b.windowTitle = std::move(title);
    b.url = std::move(url);
    return b;
}

} // namespace

TEST(ProjectMatcher, SingleRuleTable)
{
    struct Case {
        const char* what;
        ActivityBlock block;
        QString field;
        QString pattern;
        bool matches;
    } cases[] = {
        {"case folded", activity("Xcode"), "app", "XCODE", true},
        {"accent stripped", activity("Safari", QStringLiteral("Café menu")), "title", "cafe", true},
        {"accent in pattern", activity("Safari", QStringLiteral("cafe menu")), "title", "CAFÉ", true},
        {"trimmed pattern", activity("Xcode"), "app", " Xcode\n", true},
        {"blank pattern", activity("Xcode"), "app", "   ", false},
        {"value not trimmed", activity("Xcode", QStringLiteral("  ")), "title", " ", false},
        {"no title", activity("Xcode"), "title", "Xcode", false},
        {"no address", activity("Safari", QStringLiteral("x")), "url", "x", false},
        {"stored field name", activity("Xcode"), "app_name", "Xcode", false},
        {"address", activity("Safari", {}, QStringLiteral("https://github.com/x")), "url", "GitHub.com", true},
        {"Hangul whole syllable", activity("메모", QStringLiteral("회의록 정리")), "title", "회의", true},
        {"Hangul not inside a syllable", activity("메모", QStringLiteral("각주")), "title", "가", false},
        {"Hangul jamo text composes", activity("메모", QString::fromUtf8("\u1100\u1161\u11A8\uC8FC")), "title",
         "각", true},
        {"away block", activity(awayAppName), "app", "자리", false},
    };
    for (const Case& c : cases) {
        const FocusProject p = project("P", {{c.field, c.pattern}});
        EXPECT_EQ(bestProjectMatch(c.block, {p}).has_value(), c.matches) << c.what;
    }
}

TEST(ProjectMatcher, ScoresTiesAndStatus)
{
    const ActivityBlock b = activity("Slack", QStringLiteral("Figma Notion"));
    const FocusProject a = project("A", {{"app", "Slack"}, {"title", "Figma"}});
    const FocusProject notion = project("B", {{"title", "Notion"}, {"title", "Keynote"}});
    EXPECT_EQ(bestProjectMatch(b, {notion, a}), a.id);
    EXPECT_EQ(bestProjectMatch(b, {a, notion}), a.id);

    // Equal scores: code-point order of the names, then the earlier project.
    const FocusProject beta = project("Beta", {{"title", "Notion"}});
    const FocusProject alpha = project("alpha", {{"title", "Notion"}});
    const FocusProject hangul = project("가나", {{"title", "Notion"}});
    EXPECT_EQ(bestProjectMatch(b, {alpha, hangul, beta}), beta.id);
    EXPECT_EQ(bestProjectMatch(b, {hangul, alpha}), alpha.id);
    const FocusProject work1 = project("Work", {{"title", "Notion"}});
    const FocusProject work2 = project("Work", {{"title", "Notion"}});
    EXPECT_EQ(bestProjectMatch(b, {work1, work2}), work1.id);

    // The same pattern twice counts twice; length counts user-perceived characters.
    const FocusProject twice = project("Z", {{"app", "Slack"}, {"app", "slack"}});
    EXPECT_EQ(bestProjectMatch(b, {beta, twice}), twice.id); // 10 against 6
    const FocusProject emoji = project("E", {{"title", "👨‍👩‍👧"}});
    const FocusProject plain = project("D", {{"title", "ab"}});
    EXPECT_EQ(bestProjectMatch(activity("x", QStringLiteral("👨‍👩‍👧 ab")), {emoji, plain}), plain.id);

    for (const char* status : {"paused", "Active", ""}) {
        const FocusProject inactive = project("Only", {{"app", "Slack"}}, QString::fromLatin1(status));
        EXPECT_FALSE(bestProjectMatch(b, {inactive})) << status;
    }
    EXPECT_FALSE(bestProjectMatch(b, {project("None", {{"app", "Figma"}})}));
}

TEST(ProjectMatcher, InferBlockProjects_ReplacesEveryProject)
{
    ActivityBlock hit = activity("Xcode");
    ActivityBlock miss = activity("Finder");
    miss.projectId = QUuid::createUuid();
    const FocusProject p = project("P", {{"app", "Xcode"}});
    const QList<ActivityBlock> out = inferBlockProjects({hit, miss}, {p});
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].projectId, p.id);
    EXPECT_FALSE(out[1].projectId);
    ActivityBlock unchanged = miss;
    unchanged.projectId.reset();
    EXPECT_EQ(out[1], unchanged);
    EXPECT_FALSE(inferBlockProjects({hit}, {})[0].projectId);
    EXPECT_TRUE(inferBlockProjects({}, {p}).isEmpty());
}
