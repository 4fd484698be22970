#include "BlockFixtures.h"

#include "collect/NowActivity.h"
#include "collect/TodaySummary.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

FocusProject named(const QString& name, const QString& color = QStringLiteral("#111111"))
{
    FocusProject p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.colorHex = color;
    return p;
}

ActivityBlock minutesOf(int minutes, std::optional<QUuid> project = {}, const QString& app = QStringLiteral("Xcode"))
{
    ActivityBlock b = block(utc(9, 0), utc(9, 0).addSecs(60LL * minutes), app);
    b.projectId = project;
    return b;
}

NowActivity nowActivity(std::optional<QString> title, std::optional<QString> project, bool away)
{
    return {QStringLiteral("Xcode"), title, project, QStringLiteral("#9AA0A6"), utc(9, 0), away};
}

} // namespace

TEST(NowActivity, TextsAndKeys)
{
    const NowActivity now = nowActivity(QStringLiteral("main.cpp"), QStringLiteral("앱"), false);
    EXPECT_EQ(now.elapsedText(utc(9, 0, 59)), QStringLiteral("방금 시작"));
    EXPECT_EQ(now.elapsedText(utc(9, 1)), QStringLiteral("1분째"));
    EXPECT_EQ(now.elapsedText(utc(10, 5)), QStringLiteral("1시간 5분째"));
    EXPECT_EQ(now.elapsedText(utc(8, 0)), QStringLiteral("방금 시작"));

    EXPECT_EQ(now.detailText(), QStringLiteral("Xcode · 앱"));
    EXPECT_EQ(nowActivity({}, QStringLiteral("앱"), false).detailText(), QStringLiteral("앱"));
    EXPECT_EQ(nowActivity(QStringLiteral("t"), {}, true).detailText(), QString());
    EXPECT_EQ(nowActivity(QStringLiteral("t"), QStringLiteral("앱"), true).detailText(), QStringLiteral("앱"));
    EXPECT_EQ(nowActivity(QStringLiteral("t"), QString(), false).detailText(), QStringLiteral("Xcode"));

    EXPECT_FALSE(NowActivity::displayTitle(QStringLiteral(" Xcode \n"), QStringLiteral("Xcode")));
    EXPECT_FALSE(NowActivity::displayTitle(QStringLiteral("   "), QStringLiteral("Xcode")));
    EXPECT_FALSE(NowActivity::displayTitle(std::nullopt, QStringLiteral("Xcode")));
    EXPECT_EQ(NowActivity::displayTitle(QStringLiteral(" PR - Safari "), QStringLiteral("Safari")), QStringLiteral("PR"));

    EXPECT_EQ(NowActivity::activityKey("Xcode", QStringLiteral("앱"), true), QStringLiteral("away"));
    EXPECT_EQ(NowActivity::activityKey("Xcode", QStringLiteral("앱"), false), QStringLiteral("project:앱"));
    EXPECT_EQ(NowActivity::activityKey("Xcode", QString(), false), QStringLiteral("app:Xcode"));
    EXPECT_EQ(NowActivity::activityKey("Xcode", std::nullopt, false), QStringLiteral("app:Xcode"));
}

TEST(TodaySummary, EmptyAndRounding)
{
    EXPECT_EQ(TodaySummary::build({}, {}), TodaySummary::empty());
    EXPECT_EQ(TodaySummary::build({minutesOf(30, {}, awayAppName)}, {}), TodaySummary::empty());
    EXPECT_FALSE(TodaySummary::empty().focusMinutes);

    ActivityBlock brief = block(utc(9, 0), utc(9, 0, 20));
    const TodaySummary tiny = TodaySummary::build({brief}, {});
    EXPECT_EQ(tiny.totalMinutes, 0);
    EXPECT_EQ(tiny.focusMinutes, 0);
    EXPECT_EQ(tiny.topApps, (QList<TodaySummary::AppTime>{{"Xcode", 0}}));
    EXPECT_TRUE(tiny.topProjects.isEmpty());

    EXPECT_EQ(TodaySummary::build({block(utc(9, 0), utc(9, 1, 30))}, {}).totalMinutes, 2);
    EXPECT_EQ(TodaySummary::build({block(utc(9, 0), utc(9, 1, 29))}, {}).totalMinutes, 1);
    EXPECT_EQ(TodaySummary::build({block(utc(9, 0), utc(8, 0)), minutesOf(3)}, {}).totalMinutes, 3);
}

TEST(TodaySummary, OrderingOfUnassignedAndFocus)
{
    QList<FocusProject> five;
    QList<ActivityBlock> blocks;
    for (const char* name : {"E", "D", "C", "B", "A"}) {
        five.append(named(QString::fromLatin1(name)));
        blocks.append(minutesOf(10, five.last().id));
    }
    blocks.append(minutesOf(50));
    const TodaySummary many = TodaySummary::build(blocks, five);
    QStringList names;
    for (const auto& p : many.topProjects)
        names << p.name;
    EXPECT_EQ(names, (QStringList{"A", "B", "C", "D"}));

    const FocusProject work = named(QStringLiteral("일"), QStringLiteral("#222222"));
    const FocusProject rest = named(QStringLiteral("점심 휴식"), QStringLiteral("#333333"));
    const TodaySummary two = TodaySummary::build(
        {minutesOf(10, work.id, "Slack"), minutesOf(10, rest.id, "Music"), minutesOf(50, QUuid::createUuid()),
         minutesOf(5, {}, "Finder")},
        {work, rest});
    EXPECT_EQ(two.topProjects, (QList<TodaySummary::ProjectTime>{{"일", 10, "#222222"},
                                                                 {"점심 휴식", 10, "#333333"},
                                                                 {"미분류", 55, "#9AA0A6"}}));
    EXPECT_EQ(two.focusMinutes, 10);
    EXPECT_EQ(two.totalMinutes, 75);
    EXPECT_EQ(two.topApps, (QList<TodaySummary::AppTime>{{"Xcode", 50}, {"Music", 10}, {"Slack", 10}}));

    // An inferred project counts when the block has none of its own; same names share one total.
    ActivityBlock inferred = minutesOf(4);
    inferred.inferredProjectId = work.id;
    const FocusProject twin = named(QStringLiteral("일"), QStringLiteral("#444444"));
    const TodaySummary shared = TodaySummary::build({inferred, minutesOf(2, twin.id)}, {work, twin});
    EXPECT_EQ(shared.topProjects, (QList<TodaySummary::ProjectTime>{{"일", 6, "#444444"}}));
}
