#include "BackendTest.h"
#include "CollectorHarness.h"
#include "FakeFocusSession.h"
#include "FakeFocusSource.h"
#include "InputMethodKeys.h"
#include "QmlScene.h"
#include "RunSync.h"

#include "backend/BackendError.h"
#include "backend/FocusSessionState.h"
#include "collect/CollectorService.h"
#include "core/NotificationCenter.h"
#include "core/UuidText.h"
#include "menubar/MenuBarFocusViewModel.h"
#include "menubar/QuickAddPanel.h"
#include "menubar/SupabaseMenuBarFocusSource.h"
#include "menubar/WidgetModeController.h"
#include "platform/GlobalShortcut.h"
#include "todos/FocusOrder.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QQuickItem>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const Appearance panelAppearances[] = {Appearance::Light, Appearance::Dark};

using Session = FakeFocusSession;

// Answers each grab as the test says; counts the grabs and releases.
struct FakeShortcut final : GlobalShortcut {
    Outcome answer = Outcome::Grabbed;
    int grabs = 0;
    int releases = 0;
    Outcome grab() override
    {
        ++grabs;
        return answer;
    }
    void release() override { ++releases; }
};

void sendKeys(QWindow& window, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(&window, &press);
    }
}

void sendKey(QWindow& window, Qt::Key key)
{
    for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QGuiApplication::sendEvent(&window, &event);
    }
}

QQuickItem* itemIn(QQuickWindow* window, const char* name)
{
    return window ? findItem(window->contentItem(), QString::fromLatin1(name)) : nullptr;
}

Todo panelFocusTodo(const QString& title, double position)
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

} // namespace

TEST(QuickAddPlacement, CentredWithItsLowerEdgeAtAThirdOfTheScreenAndOnIt)
{
    const struct {
        const char* name;
        QRect screen;
        QSize size;
        QPoint origin;
    } cases[] = {
        {"1440×900", QRect(0, 0, 1440, 900), QSize(480, 68), QPoint(480, 315 - 68)},
        {"a second screen to the right", QRect(1440, 0, 1920, 1080), QSize(480, 68), QPoint(1440 + 720, 378 - 68)},
        {"a screen too short for the formula", QRect(0, 0, 400, 100), QSize(480, 68), QPoint(0, 0)},
    };
    for (const auto& c : cases) {
        const QPoint origin = quickAddPanelOrigin(c.screen, c.size);
        EXPECT_EQ(origin, c.origin) << c.name;
    }
}

TEST(WidgetModePlacement, TopRightOfTheAvailableAreaAndOnIt)
{
    const QRect available(0, 27, 1440, 873);
    const QPoint origin = widgetModeOrigin(available);
    EXPECT_EQ(origin, QPoint(1110, 27));
    EXPECT_TRUE(available.contains(QRect(origin, WidgetModeController::defaultSize)));
    EXPECT_EQ(widgetModeOrigin(QRect(0, 0, 200, 300)).x(), 0); // narrower than the offset
}

// Desktop widgets down the right edge push the window left of them, never under them.
TEST(WidgetModePlacement, StepsLeftOfPlacedWidgets)
{
    const QRect available(0, 27, 1440, 873);
    const QSize size = WidgetModeController::defaultSize;
    const struct {
        const char* name;
        QList<QRect> widgets;
        QPoint origin;
    } cases[] = {
        {"no widget", {}, QPoint(1110, 27)},
        {"one elsewhere", {QRect(20, 600, 170, 170)}, QPoint(1110, 27)},
        {"a small one at the corner", {QRect(1254, 43, 170, 170)}, QPoint(1254 - 12 - 300, 27)},
        {"a column of two, the wider below",
         {QRect(1254, 43, 170, 170), QRect(1060, 225, 364, 170)},
         QPoint(1060 - 12 - 300, 27)},
        {"a row across the whole top", {QRect(0, 30, 1440, 200)}, QPoint(1110, 27)},
    };
    for (const auto& c : cases) {
        const QPoint origin = widgetModeOrigin(available, size, c.widgets);
        EXPECT_EQ(origin, c.origin) << c.name;
        EXPECT_TRUE(available.contains(QRect(origin, size))) << c.name;
        if (c.origin != QPoint(1110, 27)) {
            for (const QRect& w : c.widgets) EXPECT_FALSE(w.intersects(QRect(origin, size))) << c.name;
        }
    }
}

class QuickAdd : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        storeSession();
        sync = makeSync();
        focus = std::make_unique<MenuBarFocusViewModel>(std::make_unique<SupabaseMenuBarFocusSource>(*sync), session, clock);
        auto owned = std::make_unique<FakeShortcut>();
        shortcut = owned.get();
        panel = std::make_unique<QuickAddPanel>(*focus, session, pending, [this]() -> QQmlEngine& { return scene.engine(); },
                                                std::move(owned));
    }

    QmlScene scene;
    Session session;
    bool pending = false;
    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<MenuBarFocusViewModel> focus;
    FakeShortcut* shortcut = nullptr;
    std::unique_ptr<QuickAddPanel> panel;
};

TEST_F(QuickAdd, TypedTitleAndReturn_CreatesTheFocusTodoAndCloses)
{
    panel->show();
    QQuickWindow* window = panel->window();
    ASSERT_NE(window, nullptr) << joined(scene.warnings()).toStdString();
    QQuickItem* input = itemIn(window, "quickAddInput");
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();
    sendKeys(*window, "원고 마감");
    // A second show brings the same window forward with the text still there.
    panel->show();
    EXPECT_EQ(panel->window(), window);
    EXPECT_EQ(input->property("text").toString(), "원고 마감");

    sendKey(*window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->window(); }, 30'000)) << "the panel stayed open";
    const auto requests = backend.requestsTo(QStringLiteral("/rest/v1/todos"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(QJsonDocument(bodyBesideNewId(requests[0])).toJson(QJsonDocument::Compact).toStdString(),
              QJsonDocument(QJsonObject{{"user_id", canonicalUuidText(userId)},
                                                          {"title", "원고 마감"},
                                                          {"is_active", true},
                                                          {"position", FocusOrder::nextPosition({}, {}, clock.now())}}).toJson(QJsonDocument::Compact).toStdString());
    ASSERT_EQ(focus->count(), 1);
    EXPECT_EQ(focus->items().first().title, "원고 마감");
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// Typed in Korean through an input method: Escape while a syllable composes keeps the panel;
// Return while one composes adds the title with it, once it is committed.
TEST_F(QuickAdd, ComposingSyllable_EscapeKeepsThePanelAndReturnAddsTheWholeTitle)
{
    panel->show();
    QQuickWindow* window = panel->window();
    ASSERT_NE(window, nullptr) << joined(scene.warnings()).toStdString();
    QQuickItem* input = itemIn(window, "quickAddInput");
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();

    sendInputMethod(*window, QStringLiteral("회"), QStringLiteral("의"));
    corvel::test::pressKey(*window, Qt::Key_Escape);
    ASSERT_EQ(panel->window(), window) << "Escape closed the panel while a syllable composed";
    sendInputMethod(*window, QString(), QStringLiteral("의"));
    corvel::test::pressKey(*window, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(backend.requestsTo(QStringLiteral("/rest/v1/todos")).isEmpty()) << "added without the last syllable";
    sendInputMethod(*window, QStringLiteral("의"), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->window(); }, 5000)) << "the panel stayed open";
    const auto requests = backend.requestsTo(QStringLiteral("/rest/v1/todos"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(bodyBesideNewId(requests[0]).value("title").toString(), QStringLiteral("회의"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// A click in another window hides the panel as the tray panel hides; shown again it still
// holds what was typed. Escape ends it with its text.
TEST_F(QuickAdd, FocusElsewhereHidesThePanelAndKeepsTheText)
{
    panel->show();
    QQuickWindow* window = panel->window();
    ASSERT_NE(window, nullptr) << joined(scene.warnings()).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActive(); }, 5000));
    QQuickItem* input = itemIn(window, "quickAddInput");
    input->forceActiveFocus();
    sendKeys(*window, "원고 마감");

    QWindow elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    elsewhere.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere.isActive(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isShown(); }, 5000)) << "the panel stayed on top";
    EXPECT_EQ(panel->window(), window);

    panel->show();
    EXPECT_EQ(panel->window(), window);
    EXPECT_TRUE(panel->isShown());
    EXPECT_EQ(input->property("text").toString(), "원고 마감");

    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActive(); }, 5000));
    input->forceActiveFocus();
    sendKey(*window, Qt::Key_Escape);
    EXPECT_FALSE(panel->window());
    panel->show();
    EXPECT_EQ(itemIn(panel->window(), "quickAddInput")->property("text").toString(), QString());
    EXPECT_TRUE(backend.requestsTo(QStringLiteral("/rest/v1/todos")).isEmpty());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(QuickAdd, FailedAddKeepsTheTextAndTheWindow_BlanksDoNothing_EscapeCloses)
{
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/todos"));
    panel->show();
    QQuickWindow* window = panel->window();
    ASSERT_NE(window, nullptr) << joined(scene.warnings()).toStdString();
    QQuickItem* input = itemIn(window, "quickAddInput");
    input->forceActiveFocus();

    sendKeys(*window, "  ");
    sendKey(*window, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_TRUE(backend.requestsTo(QStringLiteral("/rest/v1/todos")).isEmpty());
    EXPECT_EQ(panel->window(), window);

    // Blanks are refused without a word.
    QQuickItem* failure = itemIn(window, "quickAddFailure");
    ASSERT_NE(failure, nullptr);
    EXPECT_FALSE(failure->isVisible());

    sendKeys(*window, "보고서");
    sendKey(*window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focus->notice().has_value(); }, 30'000));
    // The panel says the to-do was not saved, and keeps it to send again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failure->isVisible(); }, 30'000));
    EXPECT_EQ(failure->property("text").toString(), *focus->notice());
    EXPECT_EQ(panel->window(), window);
    EXPECT_EQ(input->property("text").toString(), "  보고서");
    EXPECT_TRUE(input->isEnabled());
    EXPECT_GE(window->height(), failure->mapToScene(QPointF(0, failure->height())).y());
    sendKeys(*window, "!");
    EXPECT_FALSE(failure->isVisible());

    sendKey(*window, Qt::Key_Escape);
    EXPECT_FALSE(panel->window());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(QuickAdd, Start_ShowsForAnEarlierLink_ObservesLaterOnes_PublishesATakenKeyOnce)
{
    shortcut->answer = GlobalShortcut::Outcome::Taken;
    int published = 0;
    QObject::connect(panel.get(), &QuickAddPanel::shortcutTakenChanged, [&] { ++published; });
    pending = true;
    panel->start();
    panel->start();
    EXPECT_TRUE(panel->isShown());
    EXPECT_FALSE(pending);
    EXPECT_EQ(shortcut->grabs, 1);
    EXPECT_TRUE(panel->shortcutTaken());
    EXPECT_EQ(published, 1);

    panel->close();
    pending = true;
    NotificationCenter::instance().post(Notifications::openQuickAdd);
    EXPECT_TRUE(panel->isShown());
    EXPECT_FALSE(pending);
    // The key itself opens it too.
    panel->close();
    Q_EMIT shortcut->activated();
    EXPECT_TRUE(panel->isShown());
}

TEST_F(QuickAdd, SignedInAndSignedOutLooks)
{
    for (bool signedIn : {true, false}) {
        session.signedIn = signedIn;
        for (Appearance appearance : panelAppearances) {
            QmlScene view(appearance, {512, 110});
            QQuickItem* item = view.load("menubar/QuickAddPanelView.qml",
                                         {{"model", QVariant::fromValue(focus.get())}, {"isSignedIn", signedIn}});
            ASSERT_NE(item, nullptr) << joined(view.warnings()).toStdString();
            EXPECT_EQ(item->implicitWidth(), 480);
            EXPECT_EQ(findItem(item, "quickAddInput")->isVisible(), signedIn);
            EXPECT_EQ(findItem(item, "quickAddClose")->isVisible(), !signedIn);
            view.screenshot(signedIn ? "quick-add" : "quick-add-signed-out");
            EXPECT_TRUE(view.warnings().isEmpty()) << joined(view.warnings()).toStdString();
        }
    }
}

class WidgetMode : public ::testing::Test {
protected:
    WidgetMode()
    {
        auto owned = std::make_unique<FakeFocusSource>();
        source = owned.get();
        focus = std::make_unique<MenuBarFocusViewModel>(std::move(owned), session, harness.clock);
        controller = std::make_unique<WidgetModeController>(harness.collector(), *focus, harness.clock,
                                                            [this]() -> QQmlEngine& { return scene.engine(); });
    }

    CollectorHarness harness;
    QmlScene scene;
    Session session;
    FakeFocusSource* source = nullptr;
    std::unique_ptr<MenuBarFocusViewModel> focus;
    std::unique_ptr<WidgetModeController> controller;
};

TEST_F(WidgetMode, ToggleTwiceOpensThenCloses_SwitchAsksForTheDashboard)
{
    controller->toggle();
    ASSERT_TRUE(controller->isShown()) << joined(scene.warnings()).toStdString();
    QQuickWindow* window = controller->window();
    EXPECT_EQ(window->size(), WidgetModeController::defaultSize);
    EXPECT_EQ(window->minimumSize(), WidgetModeController::minimumSize);
    EXPECT_EQ(window->maximumSize(), WidgetModeController::maximumSize);
    EXPECT_TRUE(window->flags().testFlag(Qt::Tool));
    EXPECT_FALSE(window->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Opening it loads the list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return source->calls.contains("fetch"); }, 30'000));
    controller->toggle();
    EXPECT_FALSE(controller->window());

    int dashboards = 0;
    QObject context;
    NotificationCenter::instance().observe(Notifications::openDashboard, &context, [&](const QVariant&) { ++dashboards; });
    controller->toggle();
    controller->switchToMainWindow();
    EXPECT_FALSE(controller->window());
    EXPECT_EQ(dashboards, 1);
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(WidgetMode, EightyPixelsIsTheBar_EightyOneTheFullLayout)
{
    harness.windows.app = FrontmostApp{QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), 1};
    harness.windows.window = FocusedWindow{QStringLiteral("3장 원고.md"), QRectF(0, 0, 800, 600)};
    harness.ticks(4);
    ASSERT_TRUE(controller->showsNow());
    source->rows = {panelFocusTodo("원고 고치기", 1), panelFocusTodo("", 2)};
    runSync(focus->reloadIfStale(harness.clock.now()));

    for (const int height : {80, 81, 400}) {
        for (Appearance appearance : panelAppearances) {
            QmlScene view(appearance, {300 + 32, height + 32});
            QQuickItem* item = view.loadText(R"(
                import QtQuick
                import CorvelFocus
                WidgetModeView { width: 300 }
            )",
                                             {{"controller", QVariant::fromValue(controller.get())}, {"height", height}});
            ASSERT_NE(item, nullptr) << joined(view.warnings()).toStdString();
            view.settle();
            const bool compact = height <= 80;
            EXPECT_EQ(findItem(item, "compactBar")->isVisible(), compact) << height;
            EXPECT_EQ(findItem(item, "fullLayout")->isVisible(), !compact) << height;
            if (compact) {
                EXPECT_EQ(findItem(item, "compactHeadline")->property("text").toString(), "3장 원고.md");
            } else {
                EXPECT_EQ(findItem(item, "widgetFocusCount")->property("text").toString(), "2");
                EXPECT_TRUE(findItem(item, "widgetRow1")->isVisible());
            }
            view.screenshot(QStringLiteral("widget-mode-%1").arg(height));
            EXPECT_TRUE(view.warnings().isEmpty()) << joined(view.warnings()).toStdString();
        }
    }
}

TEST_F(WidgetMode, TickOffsARowAndAddsWithReturn_NoUndoRow)
{
    source->rows = {panelFocusTodo("하나", 1)};
    runSync(focus->reloadIfStale(harness.clock.now()));
    QmlScene view(Appearance::Light, {332, 432});
    QQuickItem* item = view.loadText(R"(
        import QtQuick
        import CorvelFocus
        WidgetModeView { width: 300; height: 400 }
    )", {{"controller", QVariant::fromValue(controller.get())}});
    ASSERT_NE(item, nullptr) << joined(view.warnings()).toStdString();
    view.settle();
    view.click(*findItem(findItem(item, "widgetRow0"), "widgetCheck"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return source->calls.contains("complete 하나 true"); }, 30'000));
    view.settle();
    QQuickItem* empty = findItem(item, "widgetEmpty");
    EXPECT_TRUE(empty->isVisible());
    // The empty state's line is centred in the list, not cut at its left edge.
    const QRectF emptyRect = empty->mapRectToItem(item, empty->boundingRect());
    EXPECT_GE(emptyRect.left(), 0);
    EXPECT_NEAR(emptyRect.center().x(), findItem(item, "widgetList")->mapRectToItem(item, findItem(item, "widgetList")->boundingRect()).center().x(), 1);
    view.screenshot(QStringLiteral("widget-mode-empty"));
    EXPECT_EQ(findItem(item, "widgetInput")->property("placeholderText").toString(), "다음에 집중할 일 적기");

    QQuickItem* input = findItem(item, "widgetInput");
    input->forceActiveFocus();
    sendKeys(view.window(), "다음 일");
    sendKey(view.window(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focus->count() == 1; }, 30'000));
    view.settle();
    EXPECT_EQ(input->property("text").toString(), "");

    // Not saved: the text stays and the window says why, until the user types again.
    source->failWith = [](const QString& call) {
        if (call.startsWith(u"create")) throw NetworkError(QNetworkReply::ConnectionRefusedError);
    };
    QQuickItem* failure = findItem(item, "widgetAddFailure");
    ASSERT_NE(failure, nullptr);
    EXPECT_FALSE(failure->isVisible());
    input->forceActiveFocus();
    sendKeys(view.window(), "못 보낸 일");
    sendKey(view.window(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failure->isVisible(); }, 30'000));
    EXPECT_EQ(failure->property("text").toString(), *focus->notice());
    EXPECT_EQ(input->property("text").toString(), "못 보낸 일");
    view.screenshot(QStringLiteral("widget-mode-add-failed"));
    sendKeys(view.window(), "!");
    EXPECT_FALSE(failure->isVisible());
    EXPECT_TRUE(view.warnings().isEmpty()) << joined(view.warnings()).toStdString();
}
