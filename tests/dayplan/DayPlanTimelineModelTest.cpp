#include "calendar/data/ScheduleEvent.h"
#include "core/UuidText.h"
#include "dayplan/DayPlanBlockEditorModel.h"
#include "dayplan/DayPlanTimelineModel.h"
#include "dayplan/DayPlanTimelineRows.h"
#include "dayplan/TimelineDropTarget.h"

#include "ScopedTimeZone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace corvel::test {
namespace {

// 2026-03-04 in Korean time, at h:m.
QDateTime kst(int h, int m, int dayOffset = 0)
{
    return QDateTime(QDate(2026, 3, 4).addDays(dayOffset), QTime(0, 0), QTimeZone(9 * 3600))
        .addSecs(h * 3600 + m * 60)
        .toUTC();
}

DayPlanBlock block(int start, int end, bool withTodo = false)
{
    return { QUuid::createUuid(), QStringLiteral("2026-03-04"), start, end,
             withTodo ? std::optional(QUuid::createUuid()) : std::nullopt, QStringLiteral("블록"), std::nullopt,
             std::nullopt };
}

ScheduleEvent event(const QString& id, QDateTime start, QDateTime end)
{
    return { id, QStringLiteral("회의"), std::move(start), std::move(end), std::nullopt };
}

QString key(const DayPlanBlock& b)
{
    return canonicalUuidText(b.id);
}

const DayPlanTimelineRows::Row* rowOf(const DayPlanTimelineRows* rows, const QString& key)
{
    for (const auto& row : rows->rows())
        if (row.key == key) return &row;
    return nullptr;
}

// A model at 09:07 Korean time, 1058 points wide (so the plan column is 1000 without the
// actual column), under a system zone far from Korea.
class TimelineModelTest : public ::testing::Test {
protected:
    TimelineModelTest()
    {
        model.setNow(kst(9, 7));
        model.setAreaWidth(1058);
    }

    ScopedTimeZone zone { "America/Los_Angeles" };
    DayPlanTimelineModel model;
};

TEST_F(TimelineModelTest, ColumnLayout_FollowsWidthAndActualColumn)
{
    struct Case {
        qreal width;
        bool showActual;
        qreal planWidth;
        qreal actualWidth;
    };
    const Case cases[] = {
        { 1058, true, 340, 644 }, { 258, true, 101.2, 82.8 }, { 208, true, 73.7, 80 },
        { 100, true, 57.2, 80 },  { 100, false, 120, 0 },     { 1058, false, 1000, 0 },
    };
    for (const auto& c : cases) {
        model.setShowActual(c.showActual);
        const auto columns = model.columnLayout(c.width);
        EXPECT_EQ(columns.planX, 50) << c.width;
        EXPECT_NEAR(columns.planWidth, c.planWidth, 1e-9) << c.width << c.showActual;
        EXPECT_NEAR(columns.actualWidth, c.actualWidth, 1e-9) << c.width << c.showActual;
        EXPECT_NEAR(columns.actualX, c.showActual ? 50 + c.planWidth + 16 : 50 + c.planWidth, 1e-9);
    }
}

TEST_F(TimelineModelTest, Lanes_SplitOverlapsOnly)
{
    model.setCalendarConnected(true);
    const auto nine = block(540, 600);
    model.setEvents({ event(QStringLiteral("a"), kst(9, 0), kst(10, 0)), event(QStringLiteral("b"), kst(9, 30), kst(10, 30)),
                      event(QStringLiteral("c"), kst(13, 0), kst(14, 0)) });
    model.setPlannedBlocks({ block(840, 900) });
    const auto lanes = model.laneAssignments();
    EXPECT_EQ(lanes.value(QStringLiteral("e:a")), (LanePlace { 0, 2 }));
    EXPECT_EQ(lanes.value(QStringLiteral("e:b")), (LanePlace { 1, 2 }));
    const auto* a = rowOf(model.eventRows(), QStringLiteral("e:a"));
    const auto* b = rowOf(model.eventRows(), QStringLiteral("e:b"));
    ASSERT_TRUE(a && b);
    EXPECT_DOUBLE_EQ(a->width, 500 - 1.5);
    EXPECT_DOUBLE_EQ(a->x, 50);
    EXPECT_DOUBLE_EQ(b->x, 50 + 500 + 1.5);
    // The block of 14:00–15:00 starts where the event of 13:00–14:00 ends: no shared cluster.
    EXPECT_DOUBLE_EQ(rowOf(model.eventRows(), QStringLiteral("e:c"))->width, 1000);

    // A block 09:00–10:00 beside an event 10:00–11:00: no shared cluster.
    model.setEvents({ event(QStringLiteral("d"), kst(10, 0), kst(11, 0)) });
    model.setPlannedBlocks({ nine });
    EXPECT_DOUBLE_EQ(rowOf(model.eventRows(), QStringLiteral("e:d"))->width, 1000);
    EXPECT_DOUBLE_EQ(rowOf(model.blockRows(), key(nine))->width, 1000);
    EXPECT_TRUE(model.laneAssignments().contains(QStringLiteral("b:") + key(nine)));
    EXPECT_EQ(key(nine), key(nine).toUpper());

    // A five-minute event takes twenty minutes of room and is twenty points tall.
    model.setPlannedBlocks({});
    model.setEvents({ event(QStringLiteral("s"), kst(9, 0), kst(9, 5)), event(QStringLiteral("t"), kst(9, 10), kst(9, 40)) });
    EXPECT_EQ(model.laneAssignments().value(QStringLiteral("e:t")).laneCount, 2);
    EXPECT_DOUBLE_EQ(rowOf(model.eventRows(), QStringLiteral("e:s"))->height, 20);
}

TEST_F(TimelineModelTest, Events_ClampedToTheDayAndOnlyWhileConnected)
{
    const QList<ScheduleEvent> events { event(QStringLiteral("y"), kst(23, 0, -1), kst(1, 0)),
                                        event(QStringLiteral("gone"), kst(20, 0, -1), kst(0, 0)),
                                        event(QStringLiteral("late"), kst(23, 0), kst(2, 0, 1)),
                                        event(QString(), kst(12, 0), kst(12, 50)), event(QString(), kst(12, 0), kst(12, 20)) };
    model.setEvents(events);
    EXPECT_EQ(model.visibleEvents().size(), 4);
    EXPECT_EQ(model.eventRows()->rowCount(), 0);
    EXPECT_TRUE(model.laneAssignments().isEmpty());

    model.setCalendarConnected(true);
    const auto* yesterday = rowOf(model.eventRows(), QStringLiteral("e:y"));
    ASSERT_TRUE(yesterday);
    EXPECT_EQ(yesterday->y, 0);
    EXPECT_EQ(yesterday->height, 60);
    const auto* late = rowOf(model.eventRows(), QStringLiteral("e:late"));
    EXPECT_EQ(late->y + late->height, 1440);
    EXPECT_EQ(model.eventRows()->rowCount(), 4); // two events without an id keep a row each
    EXPECT_EQ(yesterday->toolTip, QStringLiteral("회의 · 23:00–01:00 — 구글 캘린더 일정"));
    EXPECT_EQ(yesterday->colorHex, QStringLiteral("#4F7CFF"));
    EXPECT_EQ(yesterday->titleLines, 2);
    const auto* twenty = rowOf(model.eventRows(), QStringLiteral("e:#1"));
    ASSERT_TRUE(twenty);
    EXPECT_FALSE(twenty->showsDetail);
    EXPECT_EQ(twenty->titleLines, 1);
}

TEST_F(TimelineModelTest, NowLineSlotsAndActivity)
{
    EXPECT_EQ(model.nowMinute(), 547);
    EXPECT_EQ(model.nowClock(), QStringLiteral("09:07"));
    model.setNow(kst(0, 0));
    EXPECT_EQ(model.nowMinute(), 0);
    EXPECT_EQ(model.nowClock(), QStringLiteral("00:00"));

    model.setFreeSlots({ { QUuid::createUuid(), kst(10, 0), kst(10, 5) }, { QUuid::createUuid(), kst(11, 0), kst(12, 30) } });
    const auto& slotList = model.slotRows()->rows();
    ASSERT_EQ(slotList.size(), 2);
    EXPECT_EQ(slotList[0].text, QStringLiteral("비어 있어요 · 5분"));
    EXPECT_EQ(slotList[0].height, 20);
    EXPECT_EQ(slotList[1].y, 660);
    EXPECT_EQ(slotList[1].text, QStringLiteral("비어 있어요 · 1시간 30분"));

    TimelineRow withApp;
    withApp.appNames = { QStringLiteral("Code") };
    TimelineGroup group;
    group.id = QUuid::createUuid();
    group.projectName = QStringLiteral("코르벨");
    group.colorHex = QStringLiteral("#34C759");
    group.startedAt = kst(9, 0);
    group.endedAt = kst(10, 2);
    group.seconds = 3690;
    group.rows = { withApp };
    TimelineGroup bare = group;
    bare.id = QUuid::createUuid();
    bare.rows = { TimelineRow {} };
    bare.startedAt = kst(11, 0);
    bare.endedAt = kst(11, 0);
    model.setActivityGroups({ group, bare });
    EXPECT_EQ(model.activityRows()->rowCount(), 0); // the actual column is hidden
    model.setShowActual(true);
    const auto& activity = model.activityRows()->rows();
    ASSERT_EQ(activity.size(), 2);
    EXPECT_EQ(activity[0].text, QStringLiteral("코르벨 · Code · 1시간 2분"));
    EXPECT_EQ(activity[0].height, 62);
    EXPECT_EQ(activity[0].x, model.actualX());
    EXPECT_EQ(activity[1].text, QStringLiteral("코르벨 · 1시간 2분"));
    EXPECT_EQ(activity[1].height, 20);
}

// The first scroll shows the morning while the hour after now shows from there, and later in
// the day the hours around now.
TEST_F(TimelineModelTest, FirstScroll_MorningWhileNowShowsFromItElseNowInTheMiddle)
{
    struct Case {
        int hour, minute;
        qreal visible;
        qreal anchor;
    };
    const Case cases[] = {
        {0, 10, 500, 465},  {9, 7, 500, 465},  {15, 5, 500, 465},
        // 15:06: the hour after now reaches past the morning's view.
        {15, 6, 500, 906 - 250}, {18, 0, 500, 1080 - 250},
        // Late in the evening the day's end stays at the bottom edge.
        {21, 40, 500, 1440 - 500}, {23, 59, 500, 1440 - 500}, {21, 40, 400, 1440 - 400},
        // A taller view keeps the morning longer.
        {21, 40, 900, 465},
    };
    for (const Case& c : cases) {
        model.setNow(kst(c.hour, c.minute));
        EXPECT_EQ(model.firstScrollAnchor(c.visible), c.anchor) << c.hour << ":" << c.minute << " in " << c.visible;
    }
}

TEST(TimelineSnap, MoveAndResizeInHalfHours)
{
    const auto nine = block(540, 600);
    const QList<QPair<qreal, int>> moves { { 14, 540 }, { 14.9, 540 }, { 15, 570 }, { -600, 0 }, { 5000, 1380 }, { -14.9, 540 }, { -15.9, 540 }, { -16, 510 } };
    for (const auto& [dy, start] : moves)
        EXPECT_EQ(DayPlanTimelineModel::moveSnap(nine, dy), start) << dy;

    struct Resize {
        DayPlanBlock block;
        qreal dy;
        int length;
    };
    const Resize resizes[] = {
        { block(540, 570), -100, 30 }, { nine, 44, 90 },          { nine, 45, 120 }, { nine, -44, 30 },
        { block(1425, 1440), 300, 15 }, { block(1425, 1440), -300, 15 }, { nine, 2000, 900 },
    };
    for (const auto& r : resizes)
        EXPECT_EQ(DayPlanTimelineModel::resizeSnap(r.block, r.dy), r.length) << r.block.startMinute << " " << r.dy;

    EXPECT_EQ(DayPlanTimelineModel::scrollAnchorFor(30), 0);
    EXPECT_EQ(DayPlanTimelineModel::scrollAnchorFor(119), 0);
    EXPECT_EQ(DayPlanTimelineModel::scrollAnchorFor(120), 60);
    EXPECT_EQ(DayPlanTimelineModel::scrollAnchorFor(1410), 22 * 60);
}

TEST_F(TimelineModelTest, MoveDrag_ShowsLiveAndCallsOnceAtTheEndOnlyOnAChange)
{
    const auto nine = block(540, 600, true);
    const auto other = block(600, 630);
    model.setPlannedBlocks({ nine, other });
    QList<int> moves;
    QObject::connect(&model, &DayPlanTimelineModel::moveBlockRequested, &model, [&](const DayPlanBlock& b, int start) {
        EXPECT_EQ(b, nine);
        moves.append(start);
    });
    int resets = 0;
    QObject::connect(model.blockRows(), &QAbstractItemModel::modelReset, &model, [&] { ++resets; });

    model.moveChanged(key(nine), 14);
    model.moveEnded(key(nine));
    EXPECT_TRUE(moves.isEmpty());
    EXPECT_EQ(model.draggingBlockId(), QString());

    model.moveChanged(key(nine), 10);
    model.moveChanged(key(nine), 35);
    EXPECT_TRUE(moves.isEmpty()); // nothing during the gesture
    EXPECT_EQ(model.draggingBlockId(), key(nine));
    EXPECT_EQ(model.dragStartMinute(), 570);
    const auto* live = rowOf(model.blockRows(), key(nine));
    EXPECT_EQ(live->y, 570);
    EXPECT_EQ(live->detail, QStringLiteral("09:30–10:30"));
    EXPECT_TRUE(live->isActive && live->isHot);
    // Now overlapping the next block: both take a lane.
    EXPECT_EQ(model.laneAssignments().value(QStringLiteral("b:") + key(other)).laneCount, 2);
    EXPECT_EQ(model.plannedBlocks().first().startMinute, 540);
    // A reload and a tick while the gesture lasts leave it alone.
    auto longer = other;
    longer.endMinute = 660;
    model.setPlannedBlocks({ nine, longer });
    model.setNow(kst(9, 8));
    EXPECT_EQ(model.dragStartMinute(), 570);
    EXPECT_EQ(rowOf(model.blockRows(), key(nine))->y, 570);

    model.moveEnded(key(nine));
    EXPECT_EQ(moves, QList<int> { 570 });
    EXPECT_EQ(model.draggingBlockId(), QString());
    EXPECT_EQ(model.dragStartMinute(), std::nullopt);
    EXPECT_EQ(rowOf(model.blockRows(), key(nine))->y, 540); // until the page hands in the new list
    EXPECT_EQ(resets, 0);
}

TEST_F(TimelineModelTest, ResizeDrag_CallsWithTheNewLengthOnlyWhenItChanged)
{
    const auto nine = block(540, 600);
    model.setPlannedBlocks({ nine });
    QList<int> lengths;
    QObject::connect(&model, &DayPlanTimelineModel::resizeBlockRequested, &model,
            [&](const DayPlanBlock&, int length) { lengths.append(length); });

    model.resizeChanged(key(nine), 10);
    model.resizeEnded(key(nine));
    EXPECT_TRUE(lengths.isEmpty());

    model.resizeChanged(key(nine), 45);
    EXPECT_EQ(rowOf(model.blockRows(), key(nine))->height, 120);
    EXPECT_EQ(rowOf(model.blockRows(), key(nine))->detail, QStringLiteral("09:00–11:00"));
    model.moveEnded(key(nine)); // the other gesture's end leaves this one alone
    EXPECT_EQ(model.resizeMinutes(), 120);
    model.resizeEnded(key(nine));
    EXPECT_EQ(lengths, QList<int> { 120 });
    EXPECT_EQ(model.resizingBlockId(), QString());

    // A block that goes away mid-gesture takes its gesture state with it.
    model.resizeChanged(key(nine), 45);
    model.setPlannedBlocks({});
    EXPECT_EQ(model.resizingBlockId(), QString());
    EXPECT_EQ(model.resizeMinutes(), std::nullopt);
}

TEST_F(TimelineModelTest, BlockRows_ShortTallDoneAndUpdatedById)
{
    auto shortBlock = block(600, 610);
    auto tall = block(660, 694, true);
    const auto late = block(1380, 1440);
    model.setPlannedBlocks({ shortBlock, tall, late });
    const auto* s = rowOf(model.blockRows(), key(shortBlock));
    EXPECT_EQ(s->height, 22);
    EXPECT_FALSE(s->showsDetail);
    EXPECT_EQ(s->detail, QStringLiteral("10:00"));
    EXPECT_FALSE(s->hasTodo);
    const auto* t = rowOf(model.blockRows(), key(tall));
    EXPECT_TRUE(t->showsDetail);
    EXPECT_EQ(t->detail, QStringLiteral("11:00–11:34"));
    EXPECT_EQ(rowOf(model.blockRows(), key(late))->detail, QStringLiteral("23:00–24:00"));

    model.setCompletedTodoIds({ *tall.todoId });
    EXPECT_TRUE(rowOf(model.blockRows(), key(tall))->isDone);
    model.setTitleFor([](const DayPlanBlock& b) { return b.todoId ? QStringLiteral("할일 제목") : QStringLiteral("빈 블록"); });
    EXPECT_EQ(rowOf(model.blockRows(), key(tall))->text, QStringLiteral("할일 제목"));

    int inserted = 0, removed = 0, resets = 0;
    QList<int> changedRows;
    auto* rows = model.blockRows();
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, rows, [&] { ++inserted; });
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, rows, [&] { ++removed; });
    QObject::connect(rows, &QAbstractItemModel::modelReset, rows, [&] { ++resets; });
    QObject::connect(rows, &QAbstractItemModel::dataChanged, rows, [&](const QModelIndex& from) { changedRows.append(from.row()); });
    tall.endMinute = 720;
    model.setPlannedBlocks({ shortBlock, tall, late });
    EXPECT_EQ(changedRows, QList<int> { 1 });
    model.hoverEntered(key(shortBlock));
    model.hoverExited(key(tall)); // not the hovered block: stays
    EXPECT_EQ(model.hoveredBlockId(), key(shortBlock));
    EXPECT_TRUE(rowOf(rows, key(shortBlock))->isHot);
    model.hoverExited(key(shortBlock));
    EXPECT_EQ(model.hoveredBlockId(), QString());
    EXPECT_EQ(inserted + removed + resets, 0);
}

TEST_F(TimelineModelTest, FocusRequest_ScrollsFlashesAndKeepsANewerHighlight)
{
    const auto a = block(30, 60);
    const auto b = block(1410, 1440);
    model.setPlannedBlocks({ a, b });
    QList<qreal> scrolls;
    QObject::connect(&model, &DayPlanTimelineModel::scrollRequested, &model, [&](qreal y) { scrolls.append(y); });

    model.setFocusRequest(DayPlanFocusRequest { a.id, 1 });
    model.setFocusRequest(DayPlanFocusRequest { a.id, 2 });
    EXPECT_EQ(scrolls, (QList<qreal> { 0, 0 }));
    EXPECT_EQ(model.highlightedBlockId(), key(a));
    EXPECT_TRUE(rowOf(model.blockRows(), key(a))->isMarked);

    model.setFocusRequest(DayPlanFocusRequest { b.id, 3 });
    EXPECT_EQ(scrolls.last(), 1320);
    model.clearHighlight(a.id); // A's timer fires late
    EXPECT_EQ(model.highlightedBlockId(), key(b));
    model.clearHighlight(b.id);
    EXPECT_EQ(model.highlightedBlockId(), QString());

    model.setFocusRequest(DayPlanFocusRequest { QUuid::createUuid(), 4 }); // not planned
    model.setFocusRequest(std::nullopt);
    EXPECT_EQ(scrolls.size(), 3);
    EXPECT_EQ(model.highlightedBlockId(), QString());
}

TEST_F(TimelineModelTest, Editor_ActionsCloseItFirstAndCarryTheStoredBlock)
{
    const auto a = block(540, 600, true);
    const auto b = block(660, 690);
    model.setPlannedBlocks({ a, b });
    model.setCompletedTodoIds({ *a.todoId });
    QList<QPair<int, int>> saves;
    QList<DayPlanBlock> deletes, toggles;
    QObject::connect(&model, &DayPlanTimelineModel::setBlockTimeRequested, &model, [&](const DayPlanBlock& blk, int s, int e) {
        EXPECT_EQ(model.editingBlockId(), QString());
        EXPECT_EQ(blk, a);
        saves.append({ s, e });
    });
    QObject::connect(&model, &DayPlanTimelineModel::deleteBlockRequested, &model, [&](const DayPlanBlock& blk) { deletes.append(blk); });
    QObject::connect(&model, &DayPlanTimelineModel::toggleDoneRequested, &model, [&](const DayPlanBlock& blk) { toggles.append(blk); });

    model.beginEditing(key(a));
    ASSERT_TRUE(model.editor());
    EXPECT_TRUE(model.editor()->isDone());
    EXPECT_TRUE(rowOf(model.blockRows(), key(a))->isEditing);
    model.beginEditing(key(b)); // another block's editor replaces it
    EXPECT_EQ(model.editingBlockId(), key(b));
    EXPECT_EQ(model.editor()->blockId(), key(b));
    model.editorClosed(key(a)); // the first popup's late close leaves the second open
    EXPECT_EQ(model.editingBlockId(), key(b));
    model.editor()->cancel();
    EXPECT_EQ(model.editingBlockId(), QString());
    EXPECT_EQ(model.editor(), nullptr);

    model.beginEditing(key(a));
    model.editor()->setStart(9, 30);
    model.editor()->save();
    EXPECT_EQ(saves, (QList<QPair<int, int>> { { 570, 630 } }));
    model.beginEditing(key(a));
    model.editor()->toggleDone();
    model.beginEditing(key(b));
    model.editor()->remove();
    EXPECT_EQ(toggles, QList<DayPlanBlock> { a });
    EXPECT_EQ(deletes, QList<DayPlanBlock> { b });
    EXPECT_EQ(model.editingBlockId(), QString());

    model.toggleDone(key(b));
    model.deleteBlock(key(a));
    EXPECT_EQ(toggles.last(), b);
    EXPECT_EQ(deletes.last(), a);
}

TEST(BlockEditorModel, OptionsRangeAndChanges)
{
    ScopedTimeZone zone("America/Los_Angeles");
    const QDateTime day = kst(9, 7);
    DayPlanBlockEditorModel fifty(QStringLiteral("t"), block(540, 590), false, day);
    EXPECT_EQ(fifty.durationLabels(),
              (QStringList { "15분", "30분", "45분", "50분", "1시간", "1시간 30분", "2시간", "3시간" }));
    EXPECT_EQ(fifty.durationIndex(), 3);
    EXPECT_EQ(fifty.startHour(), 9);
    EXPECT_EQ(fifty.startMinuteOfHour(), 0);
    EXPECT_FALSE(fifty.hasTodo());

    DayPlanBlockEditorModel thirty(QStringLiteral("t"), block(540, 570, true), true, day);
    EXPECT_EQ(thirty.durationOptions(), (QList<int> { 15, 30, 45, 60, 90, 120, 180 }));
    QList<QPair<int, int>> saves;
    QObject::connect(&thirty, &DayPlanBlockEditorModel::saveRequested, [&](int s, int e) { saves.append({ s, e }); });
    thirty.setStart(10, 0);
    EXPECT_TRUE(thirty.hasChanges());
    thirty.setStart(9, 0);
    EXPECT_FALSE(thirty.hasChanges());
    thirty.save(); // disabled: nothing leaves
    EXPECT_TRUE(saves.isEmpty());
    thirty.setStart(23, 30);
    thirty.setDurationIndex(3);
    EXPECT_EQ(thirty.rangeText(), QStringLiteral("23:30 – 24:00"));
    thirty.save();
    EXPECT_EQ(saves, (QList<QPair<int, int>> { { 1410, 1440 } }));

    DayPlanBlockEditorModel lastHour(QStringLiteral("t"), block(1380, 1440), false, day);
    EXPECT_EQ(lastHour.rangeText(), QStringLiteral("23:00 – 24:00"));
    lastHour.setDuration(90);
    EXPECT_FALSE(lastHour.hasChanges());
}

TEST(BlockEditorModel, ALengthPastMidnightSaysWhatIsSaved)
{
    struct Case {
        int hour, minute, duration;
        QString notice;
    };
    const Case cases[] = {
        {23, 0, 60, ""},
        {23, 0, 120, "하루는 자정에 끝나서 1시간으로 저장돼요"},
        {22, 30, 180, "하루는 자정에 끝나서 1시간 30분으로 저장돼요"},
        {23, 45, 30, "하루는 자정에 끝나서 15분으로 저장돼요"},
        {9, 0, 180, ""},
    };
    for (const Case& c : cases) {
        DayPlanBlockEditorModel editor(QStringLiteral("t"), block(540, 600), false, kst(9, 7));
        editor.setStart(c.hour, c.minute);
        editor.setDuration(c.duration);
        EXPECT_EQ(editor.cutNotice(), c.notice) << c.hour << ":" << c.minute << " +" << c.duration;
    }
}

TEST(TimelineDrop, SnapsBeforeReadingAndIgnoresNonUuidText)
{
    TimelineDropTarget target(1440);
    QList<QPair<QUuid, int>> drops;
    QObject::connect(&target, &TimelineDropTarget::todoDropped, [&](const QUuid& id, int m) { drops.append({ id, m }); });
    const QUuid id = QUuid::createUuid();
    const QList<QPair<qreal, int>> cases { { -20, 0 }, { 14.9, 0 }, { 15, 30 }, { 44, 30 }, { 45, 60 }, { 2000, 1440 }, { 590, 600 } };
    for (const auto& [y, minute] : cases) {
        drops.clear();
        EXPECT_TRUE(target.performDrop(y, canonicalUuidText(id)));
        ASSERT_EQ(drops.size(), 1);
        EXPECT_EQ(drops[0], qMakePair(id, minute)) << y;
    }
    drops.clear();
    EXPECT_TRUE(target.performDrop(100, QStringLiteral("장보기")));
    EXPECT_TRUE(target.performDrop(100, QStringLiteral("{") + canonicalUuidText(id) + QStringLiteral("}")));
    EXPECT_TRUE(drops.isEmpty());
    EXPECT_TRUE(target.performDrop(100, id.toString(QUuid::WithoutBraces).toLower()));
    EXPECT_EQ(drops.size(), 1);
}

TEST_F(TimelineModelTest, InitialScrollOnce)
{
    EXPECT_TRUE(model.beginInitialScroll());
    EXPECT_FALSE(model.beginInitialScroll());
    EXPECT_TRUE(model.didInitialScroll());
}

} // namespace
} // namespace corvel::test
