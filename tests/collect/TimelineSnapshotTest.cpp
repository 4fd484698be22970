#include "collect/TimelineSnapshot.h"

#include <gtest/gtest.h>

using namespace corvel;

namespace {

const QDateTime dayStart = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
const QUuid projectA = QUuid::fromString(QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001"));
const QUuid projectB = QUuid::fromString(QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002"));
const QHash<QUuid, ProjectStyle> styles{
    {projectA, ProjectStyle{QStringLiteral("집필"), QStringLiteral("#111111")}},
    {projectB, ProjectStyle{QStringLiteral("개발"), QStringLiteral("#222222")}},
};

// A block from `fromSec` to `toSec` seconds after nine o'clock.
TimelineBlock snapshotBlock(double fromSec, double toSec, std::optional<QUuid> project = std::nullopt,
                    std::optional<QString> summary = std::nullopt, QString app = QStringLiteral("Editor"))
{
    TimelineBlock b;
    b.id = QUuid::createUuid();
    b.startedAt = dayStart.addMSecs(qint64(fromSec * 1000));
    b.endedAt = dayStart.addMSecs(qint64(toSec * 1000));
    b.appName = std::move(app);
    b.projectId = project;
    b.activitySummary = std::move(summary);
    return b;
}

} // namespace

TEST(TimelineSnapshot, NoBlocksOrOnlyAwayBlocks_GiveTheEmptySnapshot)
{
    EXPECT_EQ(TimelineSnapshot::build({}, styles), TimelineSnapshot::empty());
    const auto snapshot = TimelineSnapshot::build({snapshotBlock(0, 600, projectA, {}, QStringLiteral("자리 비움"))}, styles);
    EXPECT_EQ(snapshot, TimelineSnapshot::empty());
    EXPECT_TRUE(snapshot.hours.isEmpty());
}

TEST(TimelineSnapshot, RowsJoinWithinSixHundredSecondsOfTheRowsEnd)
{
    struct Case {
        double gap;
        qsizetype rows;
    };
    for (const Case& c : {Case{600, 1}, Case{601, 2}, Case{-30, 1}}) {
        const QString label = QStringLiteral("보고서");
        const auto snapshot =
            TimelineSnapshot::build({snapshotBlock(0, 300, projectA, label), snapshotBlock(300 + c.gap, 600 + c.gap, projectA, label)},
                                    styles);
        EXPECT_EQ(snapshot.rows.size(), c.rows) << "gap " << c.gap;
    }
}

TEST(TimelineSnapshot, BlockStartingInsidePreviousRow_JoinsAndTakesItsOwnEarlierEnd)
{
    const QString label = QStringLiteral("보고서");
    const auto first = snapshotBlock(0, 1200, projectA, label);
    const auto inside = snapshotBlock(300, 600, projectA, label, QStringLiteral("Browser"));
    const auto snapshot = TimelineSnapshot::build({inside, first}, styles);
    ASSERT_EQ(snapshot.rows.size(), 1);
    EXPECT_EQ(snapshot.rows[0].id, first.id);
    EXPECT_EQ(snapshot.rows[0].endedAt, inside.endedAt);
    EXPECT_EQ(snapshot.rows[0].seconds, 1500);
    EXPECT_EQ(snapshot.rows[0].appNames, (QList<QString>{QStringLiteral("Editor"), QStringLiteral("Browser")}));
}

TEST(TimelineSnapshot, RowListsAreCappedAndDistinct)
{
    const QString label = QStringLiteral("같은 일");
    QList<TimelineBlock> blocks;
    const QStringList apps{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"),
                           QStringLiteral("D")};
    const QStringList urls{QStringLiteral("https://www.one.com/x"), QStringLiteral("https://two.com"),
                           QStringLiteral("https://three.com"), QStringLiteral("https://WWW.four.com"),
                           QStringLiteral("https://www.one.com/y")};
    for (int i = 0; i < apps.size(); ++i) {
        auto b = snapshotBlock(i * 300, i * 300 + 300, projectA, label, apps[i]);
        b.url = urls[i];
        blocks.append(b);
    }
    const auto snapshot = TimelineSnapshot::build(blocks, styles);
    ASSERT_EQ(snapshot.rows.size(), 1);
    EXPECT_EQ(snapshot.rows[0].appNames, (QList<QString>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(snapshot.rows[0].titles, QList<QString>{label});
    EXPECT_EQ(snapshot.rows[0].domains, (QList<QString>{QStringLiteral("one.com"), QStringLiteral("two.com")}));
}

TEST(TimelineSnapshot, DomainAndLabelRules)
{
    auto b = snapshotBlock(0, 60);
    struct DomainCase {
        std::optional<QString> url;
        std::optional<QString> domain;
    };
    const QList<DomainCase> domains{
        {QStringLiteral("https://www.example.com/a"), QStringLiteral("example.com")},
        {QStringLiteral("https://WWW.example.com/a"), QStringLiteral("WWW.example.com")},
        {QStringLiteral("not a url"), std::nullopt},
        {QStringLiteral("mailto:someone"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : domains) {
        b.url = c.url;
        EXPECT_EQ(timelineBlockDomain(b), c.domain) << c.url.value_or(QStringLiteral("-")).toStdString();
    }

    b.appName = QStringLiteral("Google Chrome");
    b.windowTitle = QStringLiteral("  GitHub - Google Chrome ");
    EXPECT_EQ(timelineBlockLabel(b), QStringLiteral("GitHub"));
    b.windowTitle = QStringLiteral("Google Chrome");
    EXPECT_EQ(timelineBlockLabel(b), std::nullopt);
    b.activitySummary = QStringLiteral("  코드 리뷰 \n");
    EXPECT_EQ(timelineBlockLabel(b), QStringLiteral("코드 리뷰"));
    b.activitySummary = QStringLiteral("   ");
    EXPECT_EQ(timelineBlockLabel(b), std::nullopt);
}

TEST(TimelineSnapshot, ShortRowsFoldIntoThePreviousRowWhateverTheirProject)
{
    const auto first = snapshotBlock(0, 600, projectA, QStringLiteral("쓰기"));
    const auto shortOther = snapshotBlock(600, 719, projectB, QStringLiteral("빌드"));
    const auto exactly120 = snapshotBlock(719, 839, projectB, QStringLiteral("테스트"));
    const auto snapshot = TimelineSnapshot::build({first, shortOther, exactly120}, styles);
    ASSERT_EQ(snapshot.rows.size(), 2);
    EXPECT_EQ(snapshot.rows[0].seconds, 719);
    EXPECT_EQ(snapshot.rows[0].endedAt, shortOther.endedAt);
    EXPECT_EQ(snapshot.rows[0].titles, (QList<QString>{QStringLiteral("쓰기"), QStringLiteral("빌드")}));
    EXPECT_EQ(snapshot.rows[1].seconds, 120);
    // The folded seconds count toward the earlier row's project.
    ASSERT_EQ(snapshot.shares.size(), 2);
    EXPECT_EQ(snapshot.shares[0].id, QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001"));
    EXPECT_EQ(snapshot.shares[0].seconds, 719);

    // A short first row stays on its own.
    const auto lone = TimelineSnapshot::build({snapshotBlock(0, 30, projectA), snapshotBlock(3000, 3600, projectB)}, styles);
    EXPECT_EQ(lone.rows.size(), 2);
}

TEST(TimelineSnapshot, DurationsRoundHalfAwayFromZeroAndTotalsInMinutes)
{
    EXPECT_EQ(TimelineSnapshot::build({snapshotBlock(0, 0.5)}, styles).rows[0].seconds, 1);
    EXPECT_EQ(TimelineSnapshot::build({snapshotBlock(0, 0.4)}, styles).rows[0].seconds, 0);
    EXPECT_EQ(TimelineSnapshot::build({snapshotBlock(0, -10)}, styles).rows[0].seconds, 0);
    EXPECT_EQ(TimelineSnapshot::build({snapshotBlock(0, 90)}, styles).totalMinutes, 2);
    EXPECT_EQ(TimelineSnapshot::build({snapshotBlock(0, 89)}, styles).totalMinutes, 1);
}

TEST(TimelineSnapshot, SharesKeepUnknownProjectIdsApartAndSortByTimeThenName)
{
    const QUuid unknown = QUuid::fromString(QStringLiteral("CCCCCCCC-0000-0000-0000-000000000003"));
    const auto snapshot = TimelineSnapshot::build(
        {
            snapshotBlock(0, 600, unknown),                                     // drawn 미분류, keyed by its id
            snapshotBlock(1200, 1800, std::nullopt, QStringLiteral("라벨")),     // unclassified
            snapshotBlock(2400, 3000, std::nullopt),                            // pending
            snapshotBlock(3600, 4800, projectB, QStringLiteral("x")),
        },
        styles);
    ASSERT_EQ(snapshot.shares.size(), 4);
    EXPECT_EQ(snapshot.shares[0].id, QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002"));
    EXPECT_DOUBLE_EQ(snapshot.shares[0].share, 1200.0 / 3000.0);
    // Equal seconds: ascending name, "미분류" (U+BBF8) before "분류 중" (U+BD84).
    EXPECT_EQ(snapshot.shares[1].projectName, QStringLiteral("미분류"));
    EXPECT_EQ(snapshot.shares[2].projectName, QStringLiteral("미분류"));
    QStringList middleKeys{snapshot.shares[1].id, snapshot.shares[2].id};
    middleKeys.sort();
    EXPECT_EQ(middleKeys, (QStringList{QStringLiteral("CCCCCCCC-0000-0000-0000-000000000003"),
                                       QStringLiteral("unclassified")}));
    EXPECT_EQ(snapshot.shares[3].id, QStringLiteral("pending"));
    EXPECT_EQ(snapshot.shares[3].colorHex, QStringLiteral("#C5CAD3"));

    const auto zero = TimelineSnapshot::build({snapshotBlock(0, 0.2, projectA), snapshotBlock(10, 10.1, projectB)}, styles);
    for (const auto& share : zero.shares) EXPECT_EQ(share.share, 0.0);
}

TEST(TimelineSnapshot, GroupsJoinRowsOfOneProjectOnly)
{
    const auto snapshot = TimelineSnapshot::build(
        {
            snapshotBlock(0, 600, projectA, QStringLiteral("one")),
            snapshotBlock(600, 1200, projectA, QStringLiteral("two")),
            snapshotBlock(1800, 2400, std::nullopt, QStringLiteral("x")),
            snapshotBlock(2400, 3000, std::nullopt, QStringLiteral("y")),
            snapshotBlock(3600 * 2, 3600 * 2 + 600, projectA, QStringLiteral("three")),
        },
        styles);
    ASSERT_EQ(snapshot.rows.size(), 5);
    ASSERT_EQ(snapshot.groups.size(), 4);
    EXPECT_EQ(snapshot.groups[0].rows.size(), 2);
    EXPECT_EQ(snapshot.groups[0].seconds, 1200);
    EXPECT_EQ(snapshot.groups[0].endedAt, dayStart.addSecs(1200));
    // Rows without a project stand alone even when consecutive.
    EXPECT_EQ(snapshot.groups[1].rows.size(), 1);
    EXPECT_EQ(snapshot.groups[2].rows.size(), 1);
    EXPECT_EQ(snapshot.groups[3].rows.size(), 1);
}

TEST(TimelineSnapshot, HoursCoverTheDayFromTheUnfilteredBlocks)
{
    const auto snapshot = TimelineSnapshot::build({snapshotBlock(0, 60, projectA)}, styles);
    ASSERT_EQ(snapshot.hours.size(), 24);
}
