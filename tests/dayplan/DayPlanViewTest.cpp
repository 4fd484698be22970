#include "DayPlanPageRig.h"

#include "FitsWindow.h"
#include "InputMethodKeys.h"
#include "QmlScene.h"

#include <QQuickItem>

#include <cmath>

#include <gtest/gtest.h>

namespace corvel::test {
namespace {

// Today's recorded activity: one run of an unlabelled app ending at 09:50 in Korea.
TimelineBlock activity(const QDateTime& from, const QDateTime& to)
{
    TimelineBlock b;
    b.id = QUuid::createUuid();
    b.startedAt = from;
    b.endedAt = to;
    b.appName = QStringLiteral("코드 편집기");
    return b;
}

class DayPlanView : public DayPlanPageTest {
protected:
    // The page filling the window, or where the dashboard puts it in its default window.
    QQuickItem* load(QmlScene& scene, DayPlanPageModel& p, bool asDefaultPage = false)
    {
        QQuickItem* view = scene.load(QStringLiteral("dayplan/DayPlanView.qml"), { { "page", QVariant::fromValue(&p) } }, !asDefaultPage);
        EXPECT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
        if (view && asDefaultPage) placeAsDefaultPage(*view);
        return view;
    }

    // Loads the plan and the page as the route does, and waits for the blocks' read.
    void show(QmlScene& scene, DayPlanPageModel& p, QQuickItem*& view, bool asDefaultPage = false)
    {
        runSync(plan->refresh(PlanRefreshTrigger::Appeared));
        const auto before = blockRequests().size();
        view = load(scene, p, asDefaultPage);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitUntil([&] { return blockRequests().size() > before; }));
        drainRequests();
        scene.settle(100);
    }

    static QRectF sceneRect(const QQuickItem& item) { return item.mapRectToScene(item.boundingRect()); }

    static QString text(QQuickItem* root, const char* name)
    {
        QQuickItem* item = findItem(root, QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

};

TEST_F(DayPlanView, States_LightAndDark)
{
    for (Appearance appearance : { Appearance::Light, Appearance::Dark }) {
        // Not connected, nothing planned: the banner and the panel's empty texts.
        {
            backend.clearRows(QStringLiteral("todos"));
            backend.clearRows(QStringLiteral("daily_time_blocks"));
            DayPlanPageModel& p = makePage();
            QmlScene scene(appearance, { 1000, 640 });
            QQuickItem* view = nullptr;
            show(scene, p, view);
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(findItem(view, "calendarBanner")->isVisible());
            EXPECT_EQ(text(view, "summaryLine"), QStringLiteral("캘린더가 연결돼 있지 않아요"));
            EXPECT_EQ(text(view, "headerDate"), QStringLiteral("3월 15일 일요일"));
            EXPECT_EQ(findItem(view, "todoPanel")->width(), 330);
            EXPECT_EQ(findItem(view, "workAreaSeparator")->width(), 1);
            EXPECT_NE(findItem(view, "dayPlanTimelineColumn"), nullptr);
            scene.screenshot(QStringLiteral("DayPlanView-empty"));
            EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
        }
        // Day mode: blocks placed, one done, to-dos in groups, the current activity.
        {
            backend.clearRows(QStringLiteral("todos"));
            backend.clearRows(QStringLiteral("daily_time_blocks"));
            const QUuid done = seed("아침 운동", { { "is_completed", true } });
            const QUuid report = seed("분기 보고서 초안 쓰기", { { "is_active", true }, { "position", 1 } });
            seed("치과 예약 전화하기", { { "is_active", true }, { "position", 2 }, { "due_date", "2026-03-15T14:59:00.000Z" } });
            seed("장보기", { { "category", "집" } });
            seed("세탁소 맡기기 — 아주 긴 제목이라 한 줄에 다 들어가지 않고 잘려야 하는 할일", { { "category", "집" } });
            seed("정리");
            seedBlock(480, 510, done);
            seedBlock(600, 660, report);
            seedBlock(720, 750, std::nullopt, "점심 약속");
            blockSource->blocks = { activity(clock.now().addSecs(-3600), clock.now().addSecs(-600)) };
            DayPlanPageModel& p = makePage();
            QmlScene scene(appearance, { 1000, 640 });
            QQuickItem* view = nullptr;
            show(scene, p, view);
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(p.isDayMode());
            EXPECT_EQ(text(view, "summaryLine"), QStringLiteral("계획한 3개 중 1개 끝냄"));
            EXPECT_TRUE(findItem(view, "currentActivity")->isVisible());
            EXPECT_NE(findItem(view, "placedRow-점심 약속"), nullptr);
            EXPECT_NE(findItem(view, "todoRow-장보기"), nullptr);
            EXPECT_EQ(findItem(view, "todoRow-분기 보고서 초안 쓰기"), nullptr) << "placed to-dos are not offered again";
            scene.screenshot(QStringLiteral("DayPlanView-dayMode"));
            EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
        }
        // The briefing strip open while its suggestions are taken over.
        {
            backend.clearRows(QStringLiteral("todos"));
            backend.clearRows(QStringLiteral("daily_time_blocks"));
            backend.clearRows(QStringLiteral("focus_reports"));
            seedBriefing({ "주간 회고 쓰기", "운동 30분", "세 번째는 안 보여요" });
            seedBlock(660, 690, std::nullopt, "산책");
            DayPlanPageModel& p = makePage();
            QmlScene scene(appearance, { 1000, 640 });
            QQuickItem* view = nullptr;
            show(scene, p, view);
            ASSERT_NE(view, nullptr);
            ASSERT_TRUE(waitUntil([&] { return p.hasBriefingStrip(); }));
            scene.settle();
            scene.click(*findItem(view, "briefingExpandButton"));
            backend.holdAnswers(QStringLiteral("/rest/v1/todos"));
            scene.click(*findItem(view, "adoptBriefingButton"));
            ASSERT_TRUE(waitUntil([&] { return p.isAdopting(); }));
            scene.settle(300);
            EXPECT_FALSE(findItem(view, "adoptBriefingButton")->isVisible());
            scene.screenshot(QStringLiteral("DayPlanView-briefing"));
            backend.releaseHeld();
            backend.clearFailures();
            ASSERT_TRUE(waitUntil([&] {
                backend.releaseHeld();
                return !p.isAdopting();
            }));
            EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
        }
    }
}

// The banner's title keeps one line: in a narrow column its buttons go under the texts.
TEST_F(DayPlanView, BannerTitleKeepsOneLine_ButtonsGoUnderItWhenNarrow)
{
    const struct {
        int width;
        bool stacked;
    } cases[] = { { 700, true }, { 860, false }, { 1280, false }, { 1920, false } };
    for (const auto& c : cases) {
        DayPlanPageModel& p = makePage();
        QmlScene scene(Appearance::Dark, { c.width, 640 });
        QQuickItem* view = nullptr;
        show(scene, p, view);
        ASSERT_NE(view, nullptr);
        QQuickItem* banner = findItem(view, "calendarBanner");
        ASSERT_TRUE(banner && banner->isVisible());
        EXPECT_EQ(banner->property("stacked").toBool(), c.stacked) << c.width;
        EXPECT_EQ(findItem(banner, "bannerTitle")->property("lineCount").toInt(), 1) << c.width;
        const QRectF bannerRect = banner->mapRectToScene(banner->boundingRect());
        QQuickItem* later = findItem(banner, "laterButton");
        EXPECT_TRUE(bannerRect.contains(later->mapRectToScene(later->boundingRect()))) << c.width;
        scene.screenshot(QStringLiteral("DayPlanView-banner-%1").arg(c.width));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

TEST_F(DayPlanView, DoubleTapOnATodoPlacesItInTheNextFreeSlot)
{
    setKorean(2026, 3, 15, 10, 10);
    const QUuid todo = seed("보고서 쓰기");
    DayPlanPageModel& p = makePage();
    QmlScene scene(Appearance::Dark, { 1000, 640 });
    QQuickItem* view = nullptr;
    show(scene, p, view);
    ASSERT_NE(view, nullptr);
    QQuickItem* row = findItem(view, "todoRow-보고서 쓰기");
    ASSERT_NE(row, nullptr);
    backend.clearRequests();

    scene.click(*row); // a single press does nothing
    scene.settle(10);
    EXPECT_TRUE(p.blocks().isEmpty());
    scene.click(*row);
    ASSERT_TRUE(waitUntil([&] { return !blockWrites().isEmpty() && p.runningActions() == 0; }));
    ASSERT_EQ(blockWrites().size(), 1);
    EXPECT_EQ(blockWrites()[0].method, "POST");
    EXPECT_EQ(bodyBesideNewId(blockWrites()[0]), (QJsonObject { { "user_id", userId.toString(QUuid::WithoutBraces).toUpper() },
                                                                 { "plan_date", "2026-03-15" },
                                                                 { "start_minute", 630 },
                                                                 { "end_minute", 660 },
                                                                 { "todo_id", canonicalUuidText(todo) },
                                                                 { "title", "보고서 쓰기" } }));
    EXPECT_TRUE(p.toast()->message().startsWith(QStringLiteral("10:30에 놓았어요")));
    scene.settle(300);
    EXPECT_NE(findItem(view, "placedRow-보고서 쓰기"), nullptr);
    scene.screenshot(QStringLiteral("DayPlanView-placed"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// At the default window size the block editor stays in the window wherever its block lies, its
// arrow on the block: one at 13:30 as the page opens on the morning, one near midnight with the
// timeline scrolled to its end.
TEST_F(DayPlanView, DefaultWindow_BlockEditorStaysInTheWindowWithItsArrowOnTheBlock)
{
    setKorean(2026, 3, 15, 10, 10);
    const QUuid meeting = seed("회의 준비");
    const QUuid wrapUp = seed("하루 정리");
    const QUuid afternoon = seedBlock(810, 870, meeting, "회의 준비");
    const QUuid night = seedBlock(1380, 1410, wrapUp, "하루 정리");
    for (Appearance appearance : { Appearance::Light, Appearance::Dark }) {
        DayPlanPageModel& p = makePage();
        QmlScene scene(appearance, kDefaultWindowSize);
        QQuickItem* view = nullptr;
        show(scene, p, view, true);
        ASSERT_NE(view, nullptr);
        scene.settle(400);
        QQuickItem* overlay = scene.window().contentItem();
        const struct {
            QUuid block;
            bool scrollToEnd;
            const char* shot;
        } cases[] = { { afternoon, false, "dayplan-default-editor-1330" }, { night, true, "dayplan-default-editor-2300" } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.shot);
            if (c.scrollToEnd) {
                QQuickItem* flick = findItem(view, "dayPlanTimelineFlick");
                flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
                scene.settle(100);
            }
            QQuickItem* block = findItem(view, "dayPlanBlock-" + canonicalUuidText(c.block));
            ASSERT_NE(block, nullptr);
            scene.click(*block);
            scene.settle(200);
            QQuickItem* save = findItem(overlay, "dayPlanEditorSave");
            ASSERT_TRUE(save && save->isVisible());
            scene.screenshot(QString::fromLatin1(c.shot));
            const QStringList off = itemsOffWindow(scene.window());
            EXPECT_TRUE(off.isEmpty()) << joined(off).toStdString();
            QQuickItem* arrow = findItem(overlay, "dayPlanEditorArrow");
            ASSERT_NE(arrow, nullptr);
            const qreal tip = sceneRect(*arrow).center().y();
            EXPECT_GE(tip, sceneRect(*block).top());
            EXPECT_LE(tip, sceneRect(*block).bottom());
            EXPECT_EQ(findItem(overlay, "dayPlanEditorClose")->property("text").toString(), QStringLiteral("취소"));
            corvel::test::pressKey(scene.window(), Qt::Key_Escape);
            scene.settle(100);
            ASSERT_FALSE(findItem(overlay, "dayPlanEditorSave"));
        }
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// Late in the evening the page opens around now; a double press then puts the to-do at 22:00,
// far below the morning the user scrolled back to: the timeline scrolls until the new block shows.
TEST_F(DayPlanView, DoubleTapLateInTheDay_ScrollsTheNewBlockIntoView)
{
    setKorean(2026, 3, 15, 21, 40);
    seed("하루 정리");
    DayPlanPageModel& p = makePage();
    QmlScene scene(Appearance::Dark, kDefaultWindowSize);
    QQuickItem* view = nullptr;
    show(scene, p, view, true);
    ASSERT_NE(view, nullptr);
    scene.settle(400);
    QQuickItem* flick = findItem(view, "dayPlanTimelineFlick");
    // The page opens around now, not on the morning.
    const qreal opened = flick->property("contentY").toReal();
    EXPECT_GT(opened, 8 + DayPlanTimelineModel::morningAnchor);
    EXPECT_LE(opened - 8, 21 * 60 + 40);
    EXPECT_GE(opened - 8 + flick->height(), 21 * 60 + 40);
    // The user looks back at the morning; the block placed then is brought into view.
    flick->setProperty("contentY", 8 + DayPlanTimelineModel::morningAnchor);
    scene.settle(50);
    const qreal morning = flick->property("contentY").toReal();
    QQuickItem* row = findItem(view, "todoRow-하루 정리");
    ASSERT_NE(row, nullptr);
    scene.click(*row);
    scene.settle(10);
    scene.click(*row);
    ASSERT_TRUE(waitUntil([&] { return !blockWrites().isEmpty() && p.runningActions() == 0; }));
    EXPECT_TRUE(p.toast()->message().startsWith(QStringLiteral("22:00에 놓았어요")));
    scene.settle(600);
    ASSERT_EQ(p.blocks().size(), 1);
    QQuickItem* block = findItem(view, "dayPlanBlock-" + canonicalUuidText(p.blocks().first().id));
    ASSERT_NE(block, nullptr);
    EXPECT_GT(flick->property("contentY").toReal(), morning);
    EXPECT_TRUE(sceneRect(*flick).contains(sceneRect(*block))) << sceneRect(*block).y() << " in " << sceneRect(*flick).y();
    scene.screenshot(QStringLiteral("dayplan-default-placed-late"));

    // One already in sight stays where it is: no scroll.
    seed("물 마시기");
    runSync(plan->refresh(PlanRefreshTrigger::Appeared));
    scene.settle(200);
    const qreal shown = flick->property("contentY").toReal();
    QQuickItem* second = findItem(view, "todoRow-물 마시기");
    ASSERT_NE(second, nullptr);
    scene.click(*second);
    scene.settle(10);
    scene.click(*second);
    ASSERT_TRUE(waitUntil([&] { return p.blocks().size() == 2 && p.runningActions() == 0; }));
    scene.settle(600);
    EXPECT_EQ(flick->property("contentY").toReal(), shown);
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// A to-do pressed in the panel and dragged onto the timeline: its picture follows the pointer,
// held where it was pressed, and the block lands on the half hour under the pointer.
TEST_F(DayPlanView, DraggedTodoLandsOnTheHalfHourUnderThePointer)
{
    setKorean(2026, 3, 15, 10, 10);
    const QUuid todo = seed("보고서 쓰기");
    DayPlanPageModel& p = makePage();
    QmlScene scene(Appearance::Dark, { 1000, 640 });
    QQuickItem* view = nullptr;
    show(scene, p, view);
    ASSERT_NE(view, nullptr);
    QQuickItem* row = findItem(view, "todoRow-보고서 쓰기");
    QQuickItem* flick = findItem(view, "dayPlanTimelineFlick");
    QQuickItem* layers = findItem(view, "dayPlanTimelineLayers");
    QQuickItem* proxy = findItem(view, "dragProxy");
    ASSERT_TRUE(row && flick && layers && proxy);
    // The timeline's first scroll to the morning comes after a moment: the drop is aimed after it.
    ASSERT_TRUE(waitUntil([&] { return flick->property("contentY").toReal() > 0; }));
    backend.clearRequests();

    // The half hour nearest the middle of what the timeline shows, a few minutes into it.
    const QPointF middle = flick->mapToItem(layers, QPointF(flick->width() / 2, flick->height() / 2));
    const int minute = int(std::lround(middle.y() / 30)) * 30;
    const QPointF drop = layers->mapToScene(QPointF(layers->width() / 2, minute + 8));
    const QPointF press = row->mapToScene(QPointF(row->width() * 0.4, row->height() / 2));
    scene.mouse(QEvent::MouseButtonPress, press);
    for (int i = 1; i <= 24; ++i) {
        scene.mouse(QEvent::MouseMove, press + (drop - press) * (i / 24.0));
        scene.settle(5);
    }
    scene.settle(50);
    ASSERT_TRUE(proxy->isVisible());
    EXPECT_EQ(findItem(view, "dragPicture")->property("sourceItem").value<QQuickItem*>(), row);
    EXPECT_EQ(proxy->size(), row->size()) << "the picture is the row's";
    EXPECT_NEAR(proxy->mapToScene(QPointF(row->width() * 0.4, row->height() / 2)).x(), drop.x(), 1);
    EXPECT_NEAR(proxy->mapToScene(QPointF(row->width() * 0.4, row->height() / 2)).y(), drop.y(), 1);
    scene.screenshot(QStringLiteral("DayPlanView-dragging"));
    EXPECT_TRUE(blockWrites().isEmpty()) << "nothing lands before the release";

    scene.mouse(QEvent::MouseButtonRelease, drop);
    ASSERT_TRUE(waitUntil([&] { return !blockWrites().isEmpty() && p.runningActions() == 0; }));
    ASSERT_EQ(blockWrites().size(), 1);
    EXPECT_EQ(blockWrites()[0].method, "POST");
    const QJsonObject body = bodyBesideNewId(blockWrites()[0]);
    EXPECT_EQ(body.value("todo_id").toString(), canonicalUuidText(todo));
    EXPECT_EQ(body.value("start_minute").toInt(), minute);
    EXPECT_EQ(body.value("end_minute").toInt(), minute + 30);
    scene.settle(100);
    EXPECT_FALSE(proxy->isVisible());
    EXPECT_NE(findItem(view, "placedRow-보고서 쓰기"), nullptr);
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(DayPlanView, BannerButtonsAndPlacedRows)
{
    seedBlock(600, 630, std::nullopt, "집중 시간");
    DayPlanPageModel& p = makePage();
    QmlScene scene(Appearance::Light, { 1000, 640 });
    QQuickItem* view = nullptr;
    show(scene, p, view);
    ASSERT_NE(view, nullptr);

    QQuickItem* placed = findItem(view, "placedRow-집중 시간");
    ASSERT_NE(placed, nullptr);
    scene.click(*placed);
    EXPECT_EQ(p.focusSerial(), 1);
    scene.click(*placed);
    EXPECT_EQ(p.focusSerial(), 2);
    EXPECT_EQ(p.focusBlockId(), canonicalUuidText(p.blocks()[0].id));

    scene.click(*findItem(view, "connectCalendarButton"));
    ASSERT_TRUE(waitUntil([&] { return calendarFunction->actions().contains(QStringLiteral("config")); }));
    EXPECT_EQ(calendarFunction->actions().count(QStringLiteral("config")), 1);
    EXPECT_TRUE(findItem(view, "calendarBanner")->isVisible());

    scene.click(*findItem(view, "laterButton"));
    scene.settle();
    EXPECT_FALSE(findItem(view, "calendarBanner")->isVisible());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// The briefing answers after the to-dos: the panel, still at its top, shows the briefing strip
// instead of opening scrolled by the strip's height.
TEST_F(DayPlanView, BriefingArrivingAfterTheRowsKeepsThePanelAtItsTop)
{
    backend.clearRows(QStringLiteral("todos"));
    backend.clearRows(QStringLiteral("daily_time_blocks"));
    for (int i = 0; i < 40; ++i) seed(QStringLiteral("할일 %1").arg(i));
    seedBriefing({ "주간 회고 쓰기", "운동 30분" });
    backend.holdAnswers(QStringLiteral("/rest/v1/focus_reports"));
    DayPlanPageModel& p = makePage();
    QmlScene scene(Appearance::Dark, { 1000, 640 });
    QQuickItem* view = nullptr;
    show(scene, p, view);
    ASSERT_NE(view, nullptr);
    QQuickItem* list = findItem(view, "panelList");
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(p.hasBriefingStrip());
    ASSERT_TRUE(list->property("atYBeginning").toBool());
    ASSERT_TRUE(waitUntil([&] {
        backend.releaseHeld();
        return p.hasBriefingStrip();
    }));
    scene.settle(100);
    EXPECT_TRUE(list->property("atYBeginning").toBool()) << "contentY " << list->property("contentY").toReal() << " originY " << list->property("originY").toReal() << " top " << list->property("topMargin").toReal();
    EXPECT_TRUE(findItem(view, "briefingStrip")->isVisible());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

} // namespace
} // namespace corvel::test
