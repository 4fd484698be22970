#include "BlockFixtures.h"

#include "collect/HourlyUsage.h"
#include "core/UuidText.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

TimelineBlock timeline(const QDateTime& start, const QDateTime& end, std::optional<QUuid> project = {},
                       std::optional<QString> summary = {}, const QString& app = QStringLiteral("Xcode"))
{
    return {QUuid::createUuid(), start, end, app, std::nullopt, std::nullopt, project, summary};
}

using Segments = QList<HourlyUsage::Segment>;

} // namespace

TEST(HourlyUsage, CutsBlocksAtHoursAndSumsStyles)
{
    const QTimeZone zone(0);
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid unknown = QUuid::createUuid();
    const QHash<QUuid, ProjectStyle> styles{{a, {"알파", "#111111"}}, {b, {"Beta", "#222222"}}};
    const QString unclassifiedKey = QStringLiteral("unclassified");
    const QList<TimelineBlock> blocks{
        timeline(utc(9, 50), utc(10, 20), a),
        timeline(utc(10, 30), utc(10, 40), a),
        timeline(utc(10, 40), utc(10, 50), b),
        timeline(utc(10, 50), utc(10, 55), b),
        timeline(utc(11, 0), utc(11, 5), unknown),
        timeline(utc(11, 5), utc(11, 6), std::nullopt, QStringLiteral("label")),
        timeline(utc(11, 10), utc(11, 11)),
        timeline(utc(12, 0), utc(12, 0, 0, 499)),
        timeline(utc(12, 5), utc(12, 4)),
        timeline(utc(13, 0), utc(14, 0), a, {}, awayAppName),
    };
    const QList<HourlyUsage> hours = HourlyUsage::build(blocks, styles, zone);
    ASSERT_EQ(hours.size(), 24);
    EXPECT_EQ(hours[9], (HourlyUsage{9, {{canonicalUuidText(a), "알파", "#111111", 600}}}));
    EXPECT_EQ(hours[10].segments,
              (Segments{{canonicalUuidText(a), "알파", "#111111", 1800}, {canonicalUuidText(b), "Beta", "#222222", 900}}));
    EXPECT_EQ(hours[11].segments,
              (Segments{{unclassifiedKey, "미분류", "#9AA0A6", 360}, {"pending", "분류 중", "#C5CAD3", 60}}));
    EXPECT_TRUE(hours[12].segments.isEmpty());
    EXPECT_TRUE(hours[13].segments.isEmpty());
    EXPECT_EQ(hours[23].hour, 23);

    // Equal seconds: project names in code-point order.
    const QList<HourlyUsage> tie = HourlyUsage::build(
        {timeline(utc(8, 0), utc(8, 10), a), timeline(utc(8, 10), utc(8, 20), b)}, styles, zone);
    EXPECT_EQ(tie[8].segments.first().projectName, QStringLiteral("Beta"));

    const QList<HourlyUsage> empty = HourlyUsage::build({}, styles, zone);
    ASSERT_EQ(empty.size(), 24);
    EXPECT_TRUE(std::all_of(empty.cbegin(), empty.cend(), [](const HourlyUsage& h) { return h.segments.isEmpty(); }));
}

TEST(HourlyUsage, MidnightRoundingAndClockChanges)
{
    const QUuid a = QUuid::createUuid();
    const QHash<QUuid, ProjectStyle> styles{{a, {"A", "#111111"}}};
    const QString key = canonicalUuidText(a);

    const QList<HourlyUsage> night =
        HourlyUsage::build({timeline(utc(23, 30), utc(23, 30).addSecs(3600), a)}, styles, QTimeZone(0));
    EXPECT_EQ(night[23].segments, (Segments{{key, "A", "#111111", 1800}}));
    EXPECT_EQ(night[0].segments, (Segments{{key, "A", "#111111", 1800}}));

    // Each piece is rounded on its own: 0.5 s either side of the hour becomes 1 s twice.
    const QList<HourlyUsage> halves =
        HourlyUsage::build({timeline(utc(9, 59, 59, 500), utc(10, 0, 0, 500), a)}, styles, QTimeZone(0));
    EXPECT_EQ(halves[9].segments.first().seconds, 1);
    EXPECT_EQ(halves[10].segments.first().seconds, 1);

    // Berlin repeats 02:00–03:00 on 2026-10-25; a block across the change keeps all its time.
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime start(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC); // 02:30 summer time
    const QList<HourlyUsage> repeated =
        HourlyUsage::build({timeline(start, start.addSecs(3600), a)}, styles, berlin); // to 02:30 winter time
    EXPECT_EQ(repeated[2].segments, (Segments{{key, "A", "#111111", 3600}}));
}
