#include "calendar/data/ScheduleEvent.h"
#include "dayplan/data/DayPlanMath.h"
#include "dayplan/data/DayPlanRepository.h"
#include "todos/Todo.h"

#include "ScopedTimeZone.h"

#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace corvel::test {
namespace {

// 2026-03-04 in Korean time, at h:m:s.
QDateTime kstClock(int h, int m, int s = 0, int dayOffset = 0)
{
    return QDateTime(QDate(2026, 3, 4).addDays(dayOffset), QTime(0, 0), QTimeZone(9 * 3600))
        .addSecs(h * 3600 + m * 60 + s)
        .toUTC();
}

ScheduleEvent event(int fromH, int fromM, int toH, int toM)
{
    return { QStringLiteral("e"), QStringLiteral("일정"), kstClock(fromH, fromM), kstClock(toH, toM), std::nullopt };
}

DayPlanBlock mathBlock(int start, int end)
{
    return { QUuid::createUuid(), QStringLiteral("2026-03-04"), start, end, std::nullopt, std::nullopt, std::nullopt,
             std::nullopt };
}

QList<QPair<QDateTime, QDateTime>> spans(const QList<FreeSlot>& freeList)
{
    QList<QPair<QDateTime, QDateTime>> out;
    for (const auto& slot : freeList)
        out.append({ slot.start, slot.end });
    return out;
}

TEST(DayPlanMathSnap, NearestHalfHour)
{
    const QList<QPair<double, int>> cases { { 14.9, 0 },  { 15, 30 },     { 44.9, 30 },    { 45, 60 }, { 1430, 1440 },
                                            { 5000, 1440 }, { -40, 0 },   { 590, 600 },    { 0, 0 } };
    for (const auto& [y, minute] : cases)
        EXPECT_EQ(DayPlanMath::snappedMinute(y), minute) << y;
}

TEST(DayPlanMathFreeSlots, GapsBetweenEightAndTwenty)
{
    ScopedTimeZone zone("America/Los_Angeles");
    struct Case {
        const char* name;
        QDateTime now;
        QList<ScheduleEvent> events;
        QList<DayPlanBlock> blocks;
        QList<QPair<QDateTime, QDateTime>> expected;
    };
    const Case cases[] = {
        { "empty morning", kstClock(7, 0), {}, {}, { { kstClock(8, 0), kstClock(20, 0) } } },
        { "now unrounded", kstClock(13, 7, 30), {}, {}, { { kstClock(13, 7, 30), kstClock(20, 0) } } },
        { "evening", kstClock(20, 0), {}, {}, {} },
        { "event and block merge", kstClock(7, 0), { event(9, 0, 10, 0) }, { mathBlock(570, 660) },
          { { kstClock(8, 0), kstClock(9, 0) }, { kstClock(11, 0), kstClock(20, 0) } } },
        { "ends at the window start", kstClock(7, 0), { event(7, 0, 8, 0), event(19, 55, 21, 0) }, {},
          { { kstClock(8, 0), kstClock(19, 55) } } },
        { "ten minutes stay, nine go", kstClock(7, 0), { event(8, 0, 9, 0), event(9, 10, 12, 0), event(12, 9, 20, 0) }, {},
          { { kstClock(9, 0), kstClock(9, 10) } } },
        { "whole day", kstClock(7, 0), { event(0, 0, 23, 0) }, {}, {} },
        { "block running over now", kstClock(13, 7), { event(12, 0, 12, 30) }, { mathBlock(720, 730), mathBlock(780, 840) },
          { { kstClock(14, 0), kstClock(20, 0) } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(spans(DayPlanMath::freeSlots(c.events, c.blocks, c.now)), c.expected) << c.name;
    const auto freeList = DayPlanMath::freeSlots({}, {}, kstClock(7, 0));
    EXPECT_EQ(DayPlanMath::totalFreeMinutes(freeList), 720);
    EXPECT_NE(freeList.first().id, DayPlanMath::freeSlots({}, {}, kstClock(7, 0)).first().id);
}

TEST(DayPlanMathGroups, FocusCategoriesThenUncategorised)
{
    auto todo = [](const char* title, std::optional<QString> category) {
        Todo t;
        t.id = QUuid::createUuid();
        t.title = QString::fromUtf8(title);
        t.category = std::move(category);
        return t;
    };
    const Todo focusA = todo("집중 하나", std::nullopt);
    const Todo study = todo("공부", QStringLiteral("학습"));
    const Todo personal = todo("운동", QStringLiteral("개인"));
    const Todo loose = todo("정리", std::nullopt);
    const Todo emptyCat = todo("빈 분류", QString());
    const Todo emoji = todo("그림", QStringLiteral("😀취미"));
    const Todo wide = todo("전각", QStringLiteral("Ａ회의"));
    const Todo placed = todo("놓은 일", QStringLiteral("개인"));

    const auto groups = DayPlanMath::todoGroups({ study, loose }, { personal, emptyCat, emoji, wide, placed }, { focusA },
                                                { placed.id });
    QStringList ids;
    for (const auto& g : groups)
        ids.append(g.id);
    // By scalar value: a name outside the BMP comes after U+FF21, though its UTF-16 units are smaller.
    EXPECT_EQ(ids, (QStringList { "__focus__", "개인", "학습", "Ａ회의", "😀취미", "__uncategorized__" }));
    EXPECT_EQ(groups[0].title, u"집중");
    EXPECT_EQ(groups.last().title, u"미지정");
    ASSERT_EQ(groups.last().todos.size(), 2);
    EXPECT_EQ(groups.last().todos[0].id, loose.id);
    EXPECT_EQ(groups[1].todos.size(), 1);

    const auto noFocus = DayPlanMath::todoGroups({}, {}, { focusA }, { focusA.id });
    EXPECT_TRUE(noFocus.isEmpty());
}

TEST(DayPlanMathLanes, OverlapsSideBySide)
{
    struct Case {
        QList<LaneItem> items;
        QList<LanePlace> expected;
    };
    const Case cases[] = {
        { { { "a", 540, 600 }, { "b", 570, 630 } }, { { 0, 2 }, { 1, 2 } } },
        { { { "a", 540, 600 }, { "b", 600, 660 } }, { { 0, 1 }, { 0, 1 } } },
        { { { "a", 540, 545 }, { "b", 550, 600 } }, { { 0, 2 }, { 1, 2 } } },
        { { { "a", 540, 600 }, { "b", 570, 630 }, { "c", 610, 700 } }, { { 0, 2 }, { 1, 2 }, { 0, 2 } } },
        { { { "a", 540, 600 }, { "b", 540, 660 } }, { { 1, 2 }, { 0, 2 } } },
    };
    for (const auto& c : cases) {
        const auto layout = DayPlanMath::laneLayout(c.items);
        for (qsizetype i = 0; i < c.items.size(); ++i)
            EXPECT_EQ(layout.value(c.items[i].key), c.expected[i]) << c.items[i].key.toStdString() << " of " << c.items.size();
    }
}

TEST(DayPlanMathTexts, SummaryAndCount)
{
    const QList<FreeSlot> ninety { { QUuid::createUuid(), kstClock(9, 0), kstClock(10, 30) } };
    EXPECT_EQ(DayPlanMath::summaryText({}, ninety, 0, false), u"캘린더가 연결돼 있지 않아요");
    EXPECT_EQ(DayPlanMath::summaryText({}, ninety, 2, false), u"2개 놓음 · 남은 빈 시간 1시간 30분");
    EXPECT_EQ(DayPlanMath::summaryText({ event(9, 0, 10, 0) }, ninety, 0, true), u"오늘은 일정 1개 · 빈 시간 1시간 30분");
    EXPECT_EQ(DayPlanMath::summaryText({}, {}, 0, true), u"오늘 일정이 없어요 · 빈 시간 0분");
    EXPECT_EQ(DayPlanMath::placedCountText(5, 2), u"계획한 5개 중 2개 끝냄");
}

} // namespace
} // namespace corvel::test
