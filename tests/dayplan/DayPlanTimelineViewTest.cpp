#include "dayplan/DayPlanTimelineModel.h"
#include "dayplan/data/DayPlanMath.h"

#include "DayPlanPageRig.h"
#include "QmlScene.h"
#include "RunSync.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace corvel::test {
namespace {

const Appearance appearances[] = { Appearance::Light, Appearance::Dark };

// The timeline on the day-plan page's own background.
const QByteArray onPage = R"(
import QtQuick
import CorvelFocus
Rectangle {
    required property DayPlanTimelineModel timeline
    color: "#1B1B1E"
    DayPlanTimelineView {
        anchors.fill: parent
        timeline: parent.timeline
    }
}
)";

void mouse(QQuickWindow& window, QEvent::Type type, QPointF at, Qt::MouseButton which = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(which);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : which;
    QMouseEvent event(type, at, at, window.mapToGlobal(at.toPoint()), button, buttons, Qt::NoModifier);
    QGuiApplication::sendEvent(&window, &event);
}

// A press at `from`, moves in 5-point steps to `dy` below it, then the release (after
// `beforeRelease`, when given).
void drag(QmlScene& scene, QPointF from, qreal dy, const std::function<void()>& beforeRelease = {})
{
    mouse(scene.window(), QEvent::MouseButtonPress, from);
    const int steps = int(std::abs(dy) / 5) + 1;
    for (int i = 1; i <= steps; ++i) {
        mouse(scene.window(), QEvent::MouseMove, from + QPointF(0, dy * i / steps));
        scene.settle(5);
    }
    if (beforeRelease) beforeRelease();
    mouse(scene.window(), QEvent::MouseButtonRelease, from + QPointF(0, dy));
    scene.settle(20);
}

void key(QQuickWindow& window, Qt::Key which)
{
    for (const auto type : { QEvent::KeyPress, QEvent::KeyRelease }) {
        QKeyEvent event(type, which, Qt::NoModifier);
        QGuiApplication::sendEvent(&window, &event);
    }
}

QDateTime kstTime(int h, int m)
{
    return QDateTime(QDate(2026, 3, 4), QTime(h, m), QTimeZone(9 * 3600)).toUTC();
}

DayPlanBlock planned(int start, int end, std::optional<QUuid> todo, const QString& title)
{
    return { QUuid::createUuid(), QStringLiteral("2026-03-04"), start, end, todo, title, std::nullopt, std::nullopt };
}

// The timeline fed directly: events in lanes, free gaps, done, hovered and short blocks, the
// activity column; it draws without a QML warning in both looks, and its editor and menu open.
TEST(DayPlanTimelineView, DrawsEveryLayerInBothLooks)
{
    ScopedTimeZone zone("America/Los_Angeles");
    for (const Appearance appearance : appearances) {
        QmlScene scene(appearance, { 760, 900 });
        DayPlanTimelineModel model;
        model.setNow(kstTime(13, 7));
        model.setCalendarConnected(true);
        model.setShowActual(true);
        const QList<ScheduleEvent> events {
            { QStringLiteral("a"), QStringLiteral("주간 회의"), kstTime(9, 0), kstTime(10, 0), QStringLiteral("#34C759") },
            { QStringLiteral("b"), QStringLiteral("디자인 리뷰 — 새 대시보드 화면과 하루 계획"), kstTime(9, 30), kstTime(10, 30), std::nullopt },
            { QStringLiteral("c"), QStringLiteral("점심"), kstTime(12, 0), kstTime(12, 30), std::nullopt }
        };
        model.setEvents(events);
        const QUuid doneTodo = QUuid::createUuid();
        const auto done = planned(480, 540, doneTodo, QStringLiteral("메일 정리"));
        const auto hot = planned(630, 720, QUuid::createUuid(), QStringLiteral("보고서 초안 쓰기"));
        const auto shortBlock = planned(720, 730, std::nullopt, QStringLiteral("전화"));
        const auto late = planned(780, 840, QUuid::createUuid(), QStringLiteral("코드 리뷰"));
        const auto early = planned(150, 180, std::nullopt, QStringLiteral("새벽 작업"));
        const QList<DayPlanBlock> blocks { early, done, hot, shortBlock, late };
        model.setPlannedBlocks(blocks);
        model.setCompletedTodoIds({ doneTodo });
        // The gaps the page would hand over for these events and blocks.
        model.setFreeSlots(DayPlanMath::freeSlots(events, blocks, model.now()));
        TimelineRow row;
        row.appNames = { QStringLiteral("Code") };
        model.setActivityGroups({ { QUuid::createUuid(), std::nullopt, QStringLiteral("코르벨"), QStringLiteral("#5E5CE6"), kstTime(9, 0),
                                    kstTime(10, 2), 3690, { row } },
                                  { QUuid::createUuid(), std::nullopt, QStringLiteral("미분류"), QStringLiteral("#9AA0A6"), kstTime(10, 30),
                                    kstTime(11, 45), 4500, {} } });

        QQuickItem* view = scene.loadText(onPage, { { "timeline", QVariant::fromValue(&model) } }, true);
        ASSERT_TRUE(view) << scene.warnings().join('\n').toStdString();
        auto* flick = findItem(view, QStringLiteral("dayPlanTimelineFlick"));
        ASSERT_TRUE(flick);
        // The first scroll to the morning, after the first layout: a loaded machine takes a while.
        EXPECT_TRUE(waitUntil([&] { return flick->property("contentY").toReal() == 8 + 465; }))
            << flick->property("contentY").toReal();
        EXPECT_TRUE(model.didInitialScroll());
        EXPECT_TRUE(findItem(view, QStringLiteral("dayPlanEvent-e:a")));

        // A focus request keeps one hour of the grid above its block.
        model.setFocusRequest(DayPlanFocusRequest { early.id, 1 });
        // The highlight lasts a moment only: asked before the scroll, which a loaded machine may
        // take longer than that to animate.
        EXPECT_EQ(model.highlightedBlockId(), canonicalUuidText(early.id));
        waitUntil([&] { return flick->property("contentY").toReal() == 8 + 60; });
        scene.settle();
        EXPECT_EQ(flick->property("contentY").toReal(), 8 + 60);
        flick->setProperty("contentY", 8 + 465);
        model.hoverEntered(canonicalUuidText(hot.id));
        scene.settle();
        scene.screenshot(QStringLiteral("dayplan-timeline"));

        // The editor beside a block, then the block's menu.
        model.beginEditing(canonicalUuidText(hot.id));
        scene.settle(100);
        auto* range = findItem(scene.window().contentItem(), QStringLiteral("dayPlanEditorRange"));
        ASSERT_TRUE(range);
        EXPECT_EQ(range->property("text").toString(), QStringLiteral("10:30 – 12:00"));
        scene.screenshot(QStringLiteral("dayplan-block-editor"));
        key(scene.window(), Qt::Key_Escape);
        scene.settle(50);
        EXPECT_EQ(model.editingBlockId(), QString());

        auto* lateItem = findItem(view, QStringLiteral("dayPlanBlock-") + canonicalUuidText(late.id));
        ASSERT_TRUE(lateItem);
        const QPointF at = lateItem->mapToScene({ lateItem->width() / 2, 20 });
        mouse(scene.window(), QEvent::MouseButtonPress, at, Qt::RightButton);
        mouse(scene.window(), QEvent::MouseButtonRelease, at, Qt::RightButton);
        scene.settle(100);
        EXPECT_TRUE(findItem(scene.window().contentItem(), QStringLiteral("dayPlanBlockRemove")));
        scene.screenshot(QStringLiteral("dayplan-block-menu"));
        key(scene.window(), Qt::Key_Escape);
        scene.settle(600);

        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
    }
}

// The page model behind the view: gestures on the grid reach its actions and the backend.
class TimelineOnPage : public DayPlanPageTest {
protected:
    void SetUp() override
    {
        DayPlanPageTest::SetUp();
        setKorean(2026, 3, 15, 8, 0);
        todo = seed(QStringLiteral("보고서 쓰기"));
        spare = seed(QStringLiteral("장보기"));
        blockId = seedBlock(540, 600, todo, QStringLiteral("보고서 쓰기"));
        DayPlanPageModel& p = makePage();
        loadAll(p);
        timeline = p.timelineModel();
        view = scene.loadText(onPage, { { "timeline", QVariant::fromValue(timeline) } }, true);
        ASSERT_TRUE(view) << scene.warnings().join('\n').toStdString();
        scene.settle(250);
        backend.clearRequests();
    }

    void TearDown() override
    {
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
        DayPlanPageTest::TearDown();
    }

    QQuickItem* blockItem() { return findItem(view, QStringLiteral("dayPlanBlock-") + canonicalUuidText(blockId)); }

    QList<FakeRequest> writes(const QString& table) const
    {
        QList<FakeRequest> out;
        for (const FakeRequest& r : backend.requestsTo(QStringLiteral("/rest/v1/") + table))
            if (r.method != "GET") out.append(r);
        return out;
    }

    QUuid todo;
    QUuid spare;
    QUuid blockId;
    QmlScene scene { Appearance::Dark, { 640, 800 } };
    DayPlanTimelineModel* timeline = nullptr;
    QQuickItem* view = nullptr;
};

TEST_F(TimelineOnPage, DraggingTheBlockDownMovesItAndItsDeadline)
{
    QQuickItem* item = blockItem();
    ASSERT_TRUE(item);
    drag(scene, item->mapToScene({ item->width() / 2, 20 }), 35, [&] {
        // Nothing is written while the gesture lasts, and the view never scrolls with it.
        scene.settle(50);
        EXPECT_TRUE(writes(QStringLiteral("daily_time_blocks")).isEmpty());
        EXPECT_EQ(timeline->dragStartMinute(), 570);
        EXPECT_EQ(findItem(view, QStringLiteral("dayPlanTimelineFlick"))->property("contentY").toReal(), 8 + 465);
    });
    settle(*page);
    const auto moves = writes(QStringLiteral("daily_time_blocks"));
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0].method, "PATCH");
    EXPECT_EQ(moves[0].queryValue(QStringLiteral("id")), QStringLiteral("eq.") + canonicalUuidText(blockId));
    EXPECT_EQ(moves[0].json().toObject(), (QJsonObject { { "start_minute", 570 }, { "end_minute", 630 } }));
    const auto dues = writes(QStringLiteral("todos"));
    ASSERT_EQ(dues.size(), 1);
    EXPECT_EQ(dues[0].method, "PATCH");
    EXPECT_EQ(page->toast()->message(), QStringLiteral("09:30–10:30으로 옮겼어요 · 마감도 맞췄어요"));
    EXPECT_EQ(timeline->draggingBlockId(), QString());
    EXPECT_EQ(blockItem()->y(), 570);
}

TEST_F(TimelineOnPage, WheelOverABlockStillScrolls)
{
    QQuickItem* item = blockItem();
    ASSERT_TRUE(item);
    auto* flick = findItem(view, QStringLiteral("dayPlanTimelineFlick"));
    const qreal before = flick->property("contentY").toReal();
    const QPointF at = item->mapToScene({ item->width() / 2, 20 });
    QWheelEvent wheel(at, scene.window().mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(&scene.window(), &wheel);
    scene.settle(400);
    EXPECT_GT(flick->property("contentY").toReal(), before);
}

TEST_F(TimelineOnPage, HandleDragResizesAndASmallDragSendsNothing)
{
    QQuickItem* item = blockItem();
    ASSERT_TRUE(item);
    drag(scene, item->mapToScene({ item->width() / 2, 20 }), 10);
    settle(*page);
    EXPECT_TRUE(writes(QStringLiteral("daily_time_blocks")).isEmpty());
    EXPECT_EQ(timeline->draggingBlockId(), QString());

    drag(scene, item->mapToScene({ item->width() / 2, item->height() - 3 }), 45);
    settle(*page);
    const auto resizes = writes(QStringLiteral("daily_time_blocks"));
    ASSERT_EQ(resizes.size(), 1);
    EXPECT_EQ(resizes[0].json().toObject(), (QJsonObject { { "start_minute", 540 }, { "end_minute", 660 } }));
    EXPECT_EQ(timeline->resizingBlockId(), QString());
    EXPECT_EQ(page->blocks().first().startMinute, 540);
}

TEST_F(TimelineOnPage, EditorSavesANewLengthOnReturn)
{
    QQuickItem* item = blockItem();
    ASSERT_TRUE(item);
    scene.click(*item);
    scene.settle(100);
    ASSERT_EQ(timeline->editingBlockId(), canonicalUuidText(blockId));
    auto* length = findItem(scene.window().contentItem(), QStringLiteral("dayPlanEditorLength"));
    ASSERT_TRUE(length);
    EXPECT_EQ(length->property("currentText").toString(), QStringLiteral("1시간"));
    QMetaObject::invokeMethod(length, "activated", Q_ARG(int, 4)); // 1시간 30분
    scene.settle();
    EXPECT_EQ(length->property("currentText").toString(), QStringLiteral("1시간 30분"));
    key(scene.window(), Qt::Key_Return);
    settle(*page);
    scene.settle(50);
    const auto saves = writes(QStringLiteral("daily_time_blocks"));
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].json().toObject(), (QJsonObject { { "start_minute", 540 }, { "end_minute", 630 } }));
    EXPECT_EQ(timeline->editingBlockId(), QString());
    EXPECT_FALSE(findItem(scene.window().contentItem(), QStringLiteral("dayPlanEditorLength")));
}

TEST_F(TimelineOnPage, MenuRemovesTheBlock)
{
    QQuickItem* item = blockItem();
    ASSERT_TRUE(item);
    const QPointF at = item->mapToScene({ item->width() / 2, 20 });
    mouse(scene.window(), QEvent::MouseButtonPress, at, Qt::RightButton);
    mouse(scene.window(), QEvent::MouseButtonRelease, at, Qt::RightButton);
    scene.settle(100);
    auto* remove = findItem(scene.window().contentItem(), QStringLiteral("dayPlanBlockRemove"));
    ASSERT_TRUE(remove);
    scene.click(*remove);
    settle(*page);
    const auto deletes = writes(QStringLiteral("daily_time_blocks"));
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes[0].method, "DELETE");
    EXPECT_EQ(deletes[0].queryValue(QStringLiteral("id")), QStringLiteral("eq.") + canonicalUuidText(blockId));
    EXPECT_TRUE(page->blocks().isEmpty());
}

TEST_F(TimelineOnPage, DroppedTodoIdBecomesAHalfHourBlock)
{
    auto* layers = findItem(view, QStringLiteral("dayPlanTimelineLayers"));
    ASSERT_TRUE(layers);
    const QPoint at = layers->mapToScene({ 120, 590 }).toPoint();
    QMimeData data;
    data.setText(canonicalUuidText(spare));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(&scene.window(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(&scene.window(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(&scene.window(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    settle(*page);
    const auto inserts = writes(QStringLiteral("daily_time_blocks"));
    ASSERT_EQ(inserts.size(), 1);
    EXPECT_EQ(inserts[0].method, "POST");
    const QJsonObject body = inserts[0].json().toObject();
    EXPECT_EQ(body.value("start_minute").toInt(), 600);
    EXPECT_EQ(body.value("end_minute").toInt(), 630);
    EXPECT_EQ(body.value("todo_id").toString(), canonicalUuidText(spare));
}

} // namespace
} // namespace corvel::test
