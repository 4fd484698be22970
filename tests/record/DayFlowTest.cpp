#include "ScopedTimeZone.h"

#include "record/DayFlowModel.h"
#include "record/DayFlowRows.h"
#include "record/data/KeyedVariantRows.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvel;
using namespace corvel::test;

namespace {

HanilHourEntry entry(qint64 hour, double away, double active = 0, QList<HanilHourTop> top = {}, qint64 level = 0)
{
    HanilHourEntry e;
    e.hour = hour;
    e.away = away;
    e.active = active;
    e.level = level;
    if (!top.isEmpty()) e.top = top;
    return e;
}

HanilCalendarEntry event(const QString& start, const QString& end, const QString& title = QStringLiteral("회의"))
{
    return HanilCalendarEntry { title, start, end, QStringLiteral("recorded"), std::nullopt };
}

QStringList ids(const QList<DayFlowRow>& rows)
{
    QStringList out;
    for (const DayFlowRow& r : rows)
        out << r.id();
    return out;
}

const auto noNames = [](const HanilHourEntry&) { return false; };

} // namespace

TEST(DayFlowRows, HourOfAndEndHourOfReadEveryTimeForm)
{
    // West of Korea, so a reading in the machine's zone would show.
    ScopedTimeZone zone("America/Los_Angeles");
    struct Case {
        const char* text;
        qint64 hour;
        qint64 endHour;
    };
    const Case cases[] = {
        { "09:30", 9, 9 },
        { "9:30", 0, 0 }, // the short form needs two hour digits
        { "11:00", 11, 10 },
        { "11:30", 11, 11 },
        { "00:00", 0, 0 },
        { " 14:05 ", 14, 14 },
        { "2025-03-14", 0, 0 },
        { "2025-03-14T00:30:00Z", 9, 9 },
        { "2025-03-14T10:00:00+09:00", 10, 9 },
        { "2025-03-14T01:00:00.250Z", 10, 9 }, // with a fraction
        { "2025-03-14T09:30:00", 9, 9 }, // zone-less text is Korean time
        { "2025-03-14T09:30", 9, 8 }, // no parser: the digits after "T", minute counts as 0
        { "2025-03-14T11:30", 11, 10 },
        { "garbage", 0, 0 },
        { "24:00", 24, 23 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hourOf(QString::fromUtf8(c.text)), c.hour);
        EXPECT_EQ(endHourOf(QString::fromUtf8(c.text)), c.endHour);
    }
}

TEST(DayFlowRows, VisibleEntriesAndFolding)
{
    const QList<HanilHourTop> named { HanilHourTop { QStringLiteral("a"), 20 } };
    struct Case {
        const char* name;
        QList<HanilHourEntry> hours;
        QList<HanilCalendarEntry> calendar;
        QStringList rows;
    };
    const Case cases[] = {
        { "nothing", {}, {}, {} },
        { "three quiet hours fold", { entry(1, 60), entry(2, 60), entry(3, 60) }, {}, { "c1-3" } },
        { "quiet hours apart stay rows", { entry(2, 60), entry(3, 0), entry(4, 60) }, {}, { "h2", "h4" } },
        { "one quiet hour between busy ones", { entry(4, 0, 5), entry(5, 60), entry(6, 0, 5) }, {}, { "h4", "h5", "h6" } },
        { "covered by an event", { entry(13, 60), entry(14, 60) }, { event("13:00", "15:00") }, { "h13", "h14" } },
        { "away 9.9 alone is not shown", { entry(9, 9.9) }, {}, {} },
        { "away 9.9 shown when an event starts", { entry(9, 9.9) }, { event("09:00", "09:30") }, { "h9" } },
        { "an event hour without data gets a blank row", {}, { event("14:00", "14:30") }, { "h14" } },
        { "a date-only start is hour 0", {}, { event("2025-03-14", "2025-03-14") }, { "h0" } },
        { "start 24 is ignored", {}, { event("24:00", "24:30") }, {} },
        { "tops without names still fold", { entry(1, 60, 0, named), entry(2, 60, 0, named) }, {}, { "c1-2" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HanilDay day;
        day.hours = c.hours;
        day.calendar = c.calendar;
        EXPECT_EQ(ids(flowRows(day.hours, calendarCoveredHours(day), calendarStartHours(day), noNames)), c.rows);
    }

    // A name that resolves keeps the hour open; the later of two significant entries wins.
    const auto resolves = [](const QString& id) { return id == QStringLiteral("a") ? QStringLiteral("이름") : QString(); };
    const auto namedTop = [&](const HanilHourEntry& e) { return hasNamedTop(e, resolves); };
    EXPECT_EQ(ids(flowRows({ entry(1, 60, 0, named), entry(2, 60) }, {}, {}, namedTop)), (QStringList { "h1", "h2" }));
    const auto shown = visibleHourEntries({ entry(7, 0, 3), entry(7, 0, 8) }, {});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].active, 8);
}

TEST(DayFlowRows, ShownMinutesAndSummary)
{
    EXPECT_EQ(shownMinutes(25.9), 25);
    EXPECT_EQ(shownMinutes(-3.7), -3);
    EXPECT_EQ(shownMinutes(std::nan("")), 0);
    EXPECT_EQ(shownMinutes(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(shownMinutes(1e300), 0);

    EXPECT_EQ(hourSummaryText(2, 25), QStringLiteral("외 2개 · 자리 비움 25분"));
    EXPECT_EQ(hourSummaryText(0, 25.6), QStringLiteral("자리 비움 25분"));
    EXPECT_EQ(hourSummaryText(1, 9.9), QStringLiteral("외 1개"));
    EXPECT_EQ(hourSummaryText(0, 10), QStringLiteral("자리 비움 10분"));
    EXPECT_EQ(hourSummaryText(0, 0), QString());
}

TEST(DayFlowModel, LevelColorRamp)
{
    const QColor secondary(60, 60, 67);
    const QColor faint12 = DayFlowModel::levelColor(7, secondary);
    EXPECT_EQ(faint12.rgb(), secondary.rgb());
    EXPECT_NEAR(faint12.alphaF(), 0.12, 0.01);
    EXPECT_EQ(DayFlowModel::levelColor(-1, secondary), faint12);
    EXPECT_NEAR(DayFlowModel::levelColor(0, secondary).alphaF(), 0.15, 0.01);
    EXPECT_EQ(DayFlowModel::levelColor(5, secondary), QColor(0xE8, 0xB7, 0x5C));
    const QColor three = DayFlowModel::levelColor(3, secondary);
    EXPECT_EQ(three.rgb(), QColor(0xE8, 0xB7, 0x5C).rgb());
    EXPECT_NEAR(three.alphaF(), 0.52, 0.01);
}

TEST(DayFlowModel, RowOpensOnTapShowingTheHiddenNamesAndAway)
{
    QList<HanilHourTop> top;
    for (int i = 1; i <= 5; ++i)
        top << HanilHourTop { QString::number(i), double(i * 10) };
    top.insert(1, HanilHourTop { QStringLiteral("unnamed"), 99 });
    HanilDay day;
    day.day = QDateTime(QDate(2025, 3, 13), QTime(15, 0), Qt::UTC);
    day.hours = { entry(10, 25, 30, top, 3) };
    day.bestHour = 10;
    DayFlowModel model;
    model.setDay(day, [](const QString& id) { return id == QStringLiteral("unnamed") ? QString() : QStringLiteral("일 ") + id; });

    EXPECT_EQ(model.peakTitle(), QStringLiteral("10시에 가장 몰입했어요"));
    EXPECT_EQ(model.peakDetail(), QStringLiteral("· 일 1 10분"));
    const auto row = [&] { return model.rows()->rows().value(0); };
    EXPECT_EQ(row().value("lines").toList().size(), 3);
    EXPECT_EQ(row().value("summary").toString(), QStringLiteral("외 2개 · 자리 비움 25분"));
    EXPECT_TRUE(row().value("moreLines").toList().isEmpty());

    model.tapRow(10);
    EXPECT_EQ(model.expandedHour(), 10);
    EXPECT_EQ(row().value("summary").toString(), QStringLiteral("자리 비움 25분"));
    EXPECT_EQ(row().value("moreLines").toList().size(), 2);
    EXPECT_EQ(row().value("awayText").toString(), QStringLiteral("자리 비움 25분"));

    model.tapRow(10);
    EXPECT_EQ(model.expandedHour(), -1);
    // A strip tap only ever opens.
    model.tapStrip(10);
    model.tapStrip(10);
    EXPECT_EQ(model.expandedHour(), 10);
    // The same day again keeps the open hour; another day starts closed.
    model.setDay(day, [](const QString&) { return QStringLiteral("x"); });
    EXPECT_EQ(model.expandedHour(), 10);
    day.day = day.day.addDays(1);
    model.setDay(day, [](const QString&) { return QStringLiteral("x"); });
    EXPECT_EQ(model.expandedHour(), -1);

    const QVariantMap cell = model.strip()->rows().value(0);
    EXPECT_EQ(cell.value("accessibleName").toString(), QStringLiteral("10시 몰입도 3"));
    EXPECT_TRUE(cell.value("isBest").toBool());
}
