#include "CollectorHarness.h"
#include "FakeFocusSession.h"
#include "FakeFocusSource.h"
#include "FakeHanilRepository.h"
#include "QmlScene.h"
#include "RunSync.h"

#include "backend/FocusSessionState.h"
#include "collect/CollectorService.h"
#include "collect/LocalStore.h"
#include "menubar/MenuBarFocusViewModel.h"
#include "menubar/MenuBarPanel.h"
#include "menubar/MenuBarPlanViewModel.h"
#include "menubar/MenuBarViewModel.h"
#include "collect/PermissionMonitor.h"
#include "todos/FocusTodosRepository.h"

#include <QGuiApplication>
#include <QtCore/qtestsupport_core.h>
#include <QMouseEvent>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const Appearance appearances[] = {Appearance::Light, Appearance::Dark};

using Session = FakeFocusSession;

struct OpenTodos final : MenuBarPlanSummarySource {
    QList<Todo> rows;
    QCoro::Task<QList<Todo>> fetchOpenTodos() override
    {
        QList<Todo> copy = rows;
        co_return copy;
    }
};

struct NoFocusTodos final : FocusTodosRepository {
    QCoro::Task<void> addTodo(QString) override { co_return; }
};

Todo focusTodo(const QString& title, double position)
{
    Todo t;
    t.id = QUuid::createUuid();
    t.title = title;
    t.isActive = true;
    t.position = position;
    t.status = QStringLiteral("active");
    t.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return t;
}

void typeText(QQuickWindow& window, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(&window, &press);
    }
}

void pressReturn(QQuickWindow& window)
{
    for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier);
        QGuiApplication::sendEvent(&window, &event);
    }
}

// The panel's models over fakes, loaded with `titles` as the focus list.
class PanelView : public ::testing::Test {
protected:
    PanelView()
    {
        auto plan = std::make_unique<OpenTodos>();
        planSource = plan.get();
        planModel = std::make_unique<MenuBarPlanViewModel>(std::move(plan), session);
        auto focus = std::make_unique<FakeFocusSource>();
        focusSource = focus.get();
        focusModel = std::make_unique<MenuBarFocusViewModel>(std::move(focus), session, harness.clock);
        MenuBarViewModel::Actions actions;
        actions.showDashboard = [this] { log << "dashboard"; };
        actions.openSettings = [this] { log << "settings"; };
        actions.openPermissionSettings = [this] { log << "permissions"; };
        model = std::make_unique<MenuBarViewModel>(harness.collector(), *planModel, *focusModel, session, &hanils,
                                                   std::make_unique<NoFocusTodos>(), harness.clock, actions);
    }

    void loadFocus(int count)
    {
        focusSource->rows.clear();
        for (int i = 0; i < count; ++i)
            focusSource->rows << focusTodo(QStringLiteral("집중 %1").arg(i + 1), i + 1);
        if (count > 0) focusSource->rows[0].urgency = TodoUrgency::Urgent;
        // Past the reload guard of the list loaded before.
        harness.clock.advance(60);
        runSync(focusModel->reloadIfStale(harness.clock.now()));
        ASSERT_TRUE(focusModel->isLoaded());
        focusSource->calls.clear();
    }

    QQuickItem* loadList(QmlScene& scene, const QString& nowTodoId = {})
    {
        QQuickItem* list = scene.loadText(R"(
            import QtQuick
            import CorvelFocus
            Item {
                property alias model: list.model
                property alias nowTodoId: list.nowTodoId
                width: 312
                height: list.implicitHeight + 20
                MenuBarFocusList { id: list; x: 10; y: 10; width: 292; model: null; nowElapsed: "12분째" }
            })",
                                          {{"model", QVariant::fromValue(focusModel.get())}, {"nowTodoId", nowTodoId}});
        scene.settle();
        return list;
    }

    int shownRows(QQuickItem* root)
    {
        int shown = 0;
        for (int i = 0; i < focusModel->count(); ++i) {
            QQuickItem* row = findItem(root, QStringLiteral("focusRow%1").arg(i));
            if (row && row->isVisible()) ++shown;
        }
        return shown;
    }

    CollectorHarness harness;
    Session session;
    QStringList log;
    FakeHanilRepository hanils;
    OpenTodos* planSource = nullptr;
    FakeFocusSource* focusSource = nullptr;
    std::unique_ptr<MenuBarPlanViewModel> planModel;
    std::unique_ptr<MenuBarFocusViewModel> focusModel;
    std::unique_ptr<MenuBarViewModel> model;
};

} // namespace

TEST_F(PanelView, FocusList_FoldsAfterEightRows)
{
    const struct {
        int count;
        int shown;
        QString expander; // empty: no expander row
    } cases[] = {{8, 8, {}}, {9, 8, "외 1개 더 보기 ›"}};
    for (const auto& c : cases) {
        loadFocus(c.count);
        for (Appearance appearance : appearances) {
            QmlScene scene(appearance, {340, 420});
            QQuickItem* root = loadList(scene, focusSource->rows[1].id.toString(QUuid::WithoutBraces));
            ASSERT_NE(root, nullptr) << joined(scene.warnings()).toStdString();
            EXPECT_EQ(shownRows(root), c.shown) << c.count;
            EXPECT_EQ(findItem(root, "focusCount")->property("text").toString(), QString::number(c.count));
            QQuickItem* expander = findItem(root, "expander");
            EXPECT_EQ(expander->isVisible(), !c.expander.isEmpty());
            if (!c.expander.isEmpty()) {
                EXPECT_EQ(expander->property("contentItem").value<QQuickItem*>()->property("text").toString(), c.expander);
                scene.screenshot(QStringLiteral("menubar-focus-%1").arg(c.count));
                scene.click(*expander);
                scene.settle();
                EXPECT_TRUE(focusModel->isExpanded());
                EXPECT_EQ(shownRows(root), c.count);
                EXPECT_EQ(expander->property("contentItem").value<QQuickItem*>()->property("text").toString(), "접기");
                focusModel->setExpanded(false);
            } else {
                scene.screenshot(QStringLiteral("menubar-focus-%1").arg(c.count));
            }
            EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
        }
    }
}

// Opened, scrolled to its end and folded again, the list shows its first rows, not the empty
// space past them that it can no longer scroll out of.
TEST_F(PanelView, FocusList_FoldedAfterScrollingShowsItsFirstRows)
{
    loadFocus(32);
    QmlScene scene(Appearance::Light, {340, 700});
    QQuickItem* root = loadList(scene);
    ASSERT_NE(root, nullptr) << joined(scene.warnings()).toStdString();
    scene.click(*findItem(root, "expander"));
    scene.settle();
    ASSERT_TRUE(focusModel->isExpanded());
    QQuickItem* rows = findItem(root, "focusRows");
    ASSERT_NE(rows, nullptr);
    const auto number = [&](const char* name) { return rows->property(name).toReal(); };
    ASSERT_GT(number("contentHeight"), rows->height());
    rows->setProperty("contentY", number("originY") + number("contentHeight") - rows->height());
    scene.settle();
    scene.click(*findItem(root, "expander"));
    scene.settle();
    ASSERT_FALSE(focusModel->isExpanded());
    EXPECT_EQ(number("contentY"), number("originY"));
    QQuickItem* first = findItem(root, "focusRow0");
    ASSERT_NE(first, nullptr);
    const QRectF shown = rows->mapRectToScene(QRectF(0, 0, rows->width(), rows->height()));
    EXPECT_TRUE(shown.contains(first->mapRectToScene(first->boundingRect()).center())) << "the first row is out of sight";
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PanelView, FocusList_NothingBeforeTheFirstLoad_EmptyStateAfter)
{
    QmlScene scene(Appearance::Light, {340, 200});
    QQuickItem* root = loadList(scene);
    ASSERT_NE(root, nullptr) << joined(scene.warnings()).toStdString();
    EXPECT_FALSE(findItem(root, "focusHeader")->isVisible());
    EXPECT_FALSE(findItem(root, "focusInput")->isVisible());
    loadFocus(0);
    scene.settle();
    EXPECT_TRUE(findItem(root, "focusEmpty")->isVisible());
    EXPECT_EQ(findItem(root, "focusCount")->property("text").toString(), "0");
    EXPECT_TRUE(findItem(root, "focusInput")->isVisible());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PanelView, FocusList_TickThenUndo)
{
    loadFocus(2);
    QmlScene scene(Appearance::Light, {340, 260});
    QQuickItem* root = loadList(scene);
    ASSERT_NE(root, nullptr) << joined(scene.warnings()).toStdString();

    scene.click(*findItem(findItem(root, "focusRow0"), "check"));
    scene.settle();
    EXPECT_EQ(focusModel->count(), 1);
    EXPECT_TRUE(findItem(root, "undoBar")->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusSource->calls.contains("complete 집중 1 true"); }, 30'000));
    for (Appearance appearance : appearances) {
        scene.setAppearance(appearance);
        scene.screenshot("menubar-focus-undo");
    }

    scene.click(*findItem(root, "undoButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusModel->count() == 2 && !focusModel->hasUndo(); }, 30'000));
    scene.settle();
    EXPECT_FALSE(findItem(root, "undoBar")->isVisible());
    EXPECT_EQ(focusModel->items().first().title, "집중 1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusSource->calls.contains("complete 집중 1 false"); }, 30'000));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PanelView, FocusList_DragBelowTheLastRowMovesItToTheEnd)
{
    loadFocus(3);
    QmlScene scene(Appearance::Light, {340, 260});
    QQuickItem* root = loadList(scene);
    ASSERT_NE(root, nullptr) << joined(scene.warnings()).toStdString();
    QQuickItem* first = findItem(root, "focusRow0");
    QQuickItem* last = findItem(root, "focusRow2");
    QQuickItem* handle = findItem(first, "handle");
    const QPointF start = handle->mapToScene({handle->width() / 2, handle->height() / 2});
    const QPointF end = last->mapToScene({10, last->height() - 2});

    scene.mouse(QEvent::MouseButtonPress, start);
    scene.mouse(QEvent::MouseMove, start + QPointF(0, 5));
    scene.mouse(QEvent::MouseMove, QPointF(start.x(), end.y()));
    scene.settle();
    // Only the dragged row moves while the drag lasts.
    EXPECT_EQ(first->z(), 1);
    EXPECT_EQ(focusModel->items().first().title, "집중 1");
    scene.mouse(QEvent::MouseButtonRelease, QPointF(start.x(), end.y()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !focusSource->calls.isEmpty(); }, 30'000));
    QStringList order;
    for (const Todo& t : focusModel->items()) order << t.title;
    EXPECT_EQ(order, (QStringList{"집중 2", "집중 3", "집중 1"}));
    EXPECT_EQ(first->z(), 0);
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PanelView, FocusList_ReturnAddsAndEmptiesTheField_BlanksStay)
{
    loadFocus(1);
    QmlScene scene(Appearance::Light, {340, 200});
    QQuickItem* root = loadList(scene);
    ASSERT_NE(root, nullptr) << joined(scene.warnings()).toStdString();
    QQuickItem* input = findItem(root, "focusInput");
    input->forceActiveFocus();

    typeText(scene.window(), "   ");
    pressReturn(scene.window());
    scene.settle();
    EXPECT_EQ(input->property("text").toString(), "   ");
    EXPECT_TRUE(focusSource->calls.isEmpty());

    input->setProperty("text", QString());
    typeText(scene.window(), "원고 마감");
    pressReturn(scene.window());
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusModel->count() == 2; }, 30'000));
    scene.settle();
    EXPECT_EQ(focusSource->calls, QStringList{"create 원고 마감 2.0"});
    EXPECT_EQ(input->property("text").toString(), "");
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PanelView, FocusList_RowNoticeUnderItsRow_OtherNoticeUnderTheInput)
{
    loadFocus(2);
    focusSource->failWith = [](const QString& call) {
        if (call.startsWith("position")) throw std::runtime_error("offline");
    };
    QmlScene scene(Appearance::Light, {340, 300});
    QQuickItem* root = loadList(scene);
    ASSERT_NE(root, nullptr) << joined(scene.warnings()).toStdString();
    focusModel->moveRow(focusSource->rows[1].id.toString(QUuid::WithoutBraces), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !focusModel->notice().value_or(QString()).isEmpty(); }, 30'000));
    scene.settle();
    const bool rowNotice = focusModel->failedId().has_value();
    bool shownUnderARow = false;
    for (int i = 0; i < focusModel->count(); ++i)
        shownUnderARow |= findItem(findItem(root, QStringLiteral("focusRow%1").arg(i)), "rowNotice")->isVisible();
    EXPECT_EQ(shownUnderARow, rowNotice);
    EXPECT_EQ(findItem(root, "inputNotice")->isVisible(), !rowNotice);
    for (Appearance appearance : appearances) {
        scene.setAppearance(appearance);
        scene.screenshot("menubar-focus-notice");
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PanelView, Panel_AllSections)
{
    harness.windows.app = FrontmostApp{QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), 1};
    harness.windows.window = FocusedWindow{QStringLiteral("3장 원고.md"), QRectF(0, 0, 800, 600)};
    harness.ticks(12);
    harness.blockCycle();
    harness.permissionProbe.screenRecording = true;
    harness.permissionProbe.accessibility = false;
    runSync(harness.collector().permissions().refresh());
    planSource->rows = {focusTodo("계획 1", 1), focusTodo("계획 2", 2)};
    runSync(planModel->reloadIfStale(harness.clock.now()));
    loadFocus(3);
    model->setAIState(AIState::Reconnect);
    ASSERT_TRUE(harness.collector().nowActivity());

    for (Appearance appearance : appearances) {
        QmlScene scene(appearance, {340, 760});
        QQuickItem* view = scene.load("menubar/MenuBarView.qml", {{"model", QVariant::fromValue(model.get())}}, true);
        ASSERT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
        scene.settle(100);
        EXPECT_EQ(view->implicitWidth(), 340);
        EXPECT_TRUE(findItem(view, "permissionWarning")->isVisible());
        EXPECT_TRUE(findItem(view, "aiNotice")->isVisible());
        EXPECT_TRUE(findItem(view, "planLine")->isVisible());
        EXPECT_TRUE(findItem(view, "currentWork")->isVisible());
        EXPECT_EQ(findItem(view, "currentWorkTitle")->property("text").toString(), "3장 원고.md");
        EXPECT_FALSE(findItem(view, "resumeButton")->isVisible());
        scene.screenshot("menubar-panel");
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

TEST_F(PanelView, Panel_PausedAndNoProjects_ButtonsReachTheModel)
{
    harness.collector().setPaused(true);
    QmlScene scene(Appearance::Light, {340, 500});
    QQuickItem* view = scene.load("menubar/MenuBarView.qml", {{"model", QVariant::fromValue(model.get())}}, true);
    ASSERT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
    scene.settle();
    EXPECT_EQ(findItem(view, "headerTitle")->property("text").toString(), "잠시 쉬는 중이에요");
    EXPECT_FALSE(findItem(view, "currentWork")->isVisible());
    EXPECT_TRUE(findItem(view, "projectsEmpty")->isVisible());
    EXPECT_FALSE(findItem(view, "aiNotice")->isVisible());
    scene.screenshot("menubar-panel-paused");

    scene.click(*findItem(view, "dashboardButton"));
    scene.click(*findItem(view, "settingsButton"));
    EXPECT_EQ(log, (QStringList{"dashboard", "settings", "dashboard"}));
    scene.click(*findItem(view, "resumeButton"));
    EXPECT_FALSE(harness.collector().isPaused());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// Records that did not reach the backend: the panel says they are activity records, that they
// go up by themselves, and offers to send them now, which sends them.
TEST_F(PanelView, Panel_WaitingUploadsSayWhatAndCanBeSentNow)
{
    harness.windows.app = FrontmostApp{QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), 1};
    harness.backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/focus_activity_blocks"), 1000);
    harness.ticks(12);
    harness.blockCycle();
    const int waiting = harness.collector().pendingBlockCount();
    ASSERT_GT(waiting, 0);
    for (Appearance appearance : appearances) {
        QmlScene scene(appearance, {340, 600});
        QQuickItem* view = scene.load("menubar/MenuBarView.qml", {{"model", QVariant::fromValue(model.get())}}, true);
        ASSERT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
        scene.settle();
        EXPECT_EQ(findItem(view, "uploadNotice")->property("text").toString(),
                  QStringLiteral("활동 기록 %1개를 아직 올리지 못했어요. 연결되면 저절로 올라가요.").arg(waiting));
        EXPECT_TRUE(findItem(view, "uploadNowButton")->isVisible());
        scene.screenshot("menubar-panel-waiting-uploads");
        if (appearance == Appearance::Dark) {
            harness.backend.clearFailures();
            scene.click(*findItem(view, "uploadNowButton"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return harness.collector().pendingBlockCount() == 0; }, 10'000));
            scene.settle();
            EXPECT_FALSE(findItem(view, "uploadNotice")->isVisible());
            EXPECT_FALSE(findItem(view, "uploadNowButton")->isVisible());
        }
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// More waiting than one batch: the line shows the capped count, and sending now empties it
// rather than leaving it at the same count for the next batch.
TEST_F(PanelView, Panel_SendNowEmptiesTheWaitingLinePastOneBatch)
{
    QList<ActivityBlock> blocks;
    for (int i = 0; i < 1200; ++i) blocks.append(makeBlock(harness.clock.now().addSecs(-86'400 + i * 60), 60));
    harness.store().saveBlocks(blocks);
    harness.collector().refreshPendingBlockCount();
    EXPECT_EQ(model->uploadNotice(), QStringLiteral("활동 기록 500개를 아직 올리지 못했어요. 연결되면 저절로 올라가요."));
    ASSERT_TRUE(model->canUploadNow());
    model->uploadNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->uploadNotice().isEmpty(); }, 30'000)) << model->uploadNotice().toStdString();
    EXPECT_FALSE(model->canUploadNow());
    EXPECT_EQ(harness.uploadedRows().size(), 1200);
}

// A send-now that fails leaves the waiting line as it was; when the cause is not the missing
// connection that line speaks of, the panel says the cause too, so the click is not met with
// nothing.
TEST_F(PanelView, Panel_SendNowThatFailsForAnotherCauseSaysIt)
{
    const QString table = QStringLiteral("/rest/v1/focus_activity_blocks");
    const struct {
        const char* name;
        int status;
        QJsonObject body;
        bool causeShown;
    } cases[] = {
        {"server unreachable or failing", 503, QJsonObject{{"message", "unavailable"}}, false},
        {"session refused", 401, QJsonObject{{"code", "PGRST301"}, {"message", "JWT expired"}}, true},
    };
    int minute = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness.store().saveBlocks({makeBlock(harness.clock.now().addSecs(-7200 + 120 * minute++), 60)});
        harness.collector().refreshPendingBlockCount();
        ASSERT_TRUE(model->canUploadNow());
        harness.backend.respond(FakeResponse::json(c.status, c.body), table);
        const auto tried = harness.backend.requestsTo(table).size();
        model->uploadNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.backend.requestsTo(table).size() > tried; }, 30'000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->lastErrorMessage().isEmpty(); }, 30'000));

        QmlScene scene(Appearance::Light, {340, 600});
        QQuickItem* view = scene.load("menubar/MenuBarView.qml", {{"model", QVariant::fromValue(model.get())}}, true);
        ASSERT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
        scene.settle();
        EXPECT_TRUE(findItem(view, "uploadNotice")->isVisible());
        EXPECT_EQ(findItem(view, "lastError")->isVisible(), c.causeShown) << model->lastErrorMessage().toStdString();
        if (c.causeShown) {
            EXPECT_EQ(findItem(view, "lastError")->property("text").toString(), model->lastErrorMessage());
        }
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
        harness.backend.clearFailures();
    }
}

TEST(MenuBarPanelPlacement, BesideTheIconOrTopRightOfTheScreen)
{
    const QRect area(0, 0, 1440, 900);
    const QSize size(340, 600);
    const struct {
        const char* name;
        QRect icon;
        QPoint origin;
    } cases[] = {
        {"icon at the top right", QRect(1380, 0, 24, 24), QPoint(1100, 30)},
        {"icon in the middle of the top bar", QRect(700, 0, 24, 24), QPoint(541, 30)},
        {"icon at the bottom (a bottom panel)", QRect(1380, 876, 24, 24), QPoint(1100, 270)},
        {"icon at the left edge", QRect(0, 0, 24, 24), QPoint(0, 30)},
        {"tray does not say where", QRect(), QPoint(1094, 6)},
    };
    for (const auto& c : cases) {
        const QPoint origin = menuBarPanelOrigin(c.icon, area, size);
        EXPECT_EQ(origin, c.origin) << c.name;
        EXPECT_TRUE(area.contains(QRect(origin, size))) << c.name;
    }
    // Taller than the screen: pinned at its top.
    EXPECT_EQ(menuBarPanelOrigin(QRect(1380, 0, 24, 24), area, QSize(340, 1000)).y(), 0);
}
