#include "AppFixture.h"
#include "QmlScene.h"

#include "app/AppUpdateChecker.h"
#include "app/CorvelCommands.h"
#include "app/CorvelFocusApp.h"
#include "app/DashboardWindowHost.h"
#include "app/TrayController.h"
#include "backend/SupabaseSync.h"
#include "collect/CollectorService.h"
#include "core/UserDefaults.h"
#include "ui/PretendardFont.h"
#include "ui/ThemeColor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QQmlListReference>
#include <QQuickItem>
#include <QtCore/qtestsupport_core.h>

using namespace corvel;
using namespace corvel::test;

namespace {

void key(QQuickWindow& window, Qt::Key code, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    for (const auto type : { QEvent::KeyPress, QEvent::KeyRelease }) {
        QKeyEvent event(type, code, modifiers, text);
        QGuiApplication::sendEvent(&window, &event);
    }
}

} // namespace

class CommandsMenuTest : public AppFixture {
};

TEST_F(CommandsMenuTest, MenuKeysRunTheirCommands)
{
    CorvelCommands commands(environment);
    QmlScene scene(Appearance::Light, QSize(600, 60));
    auto* bar = scene.load("app/CorvelCommandsMenuBar.qml", { { "commands", QVariant::fromValue(&commands) } });
    ASSERT_TRUE(bar) << scene.warnings().join('\n').toStdString();
    scene.window().requestActivate();
    scene.settle();

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        DashboardRoute route;
    } cases[] = {
        { Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier, DashboardRoute::Projects },
        { Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier, DashboardRoute::DayPlan },
        { Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier, DashboardRoute::Record },
        { Qt::Key_Comma, Qt::ControlModifier, DashboardRoute::Settings },
        { Qt::Key_N, Qt::ControlModifier, DashboardRoute::Plan },
    };
    for (const auto& c : cases) {
        environment.setRequestedRoute(std::nullopt);
        key(scene.window(), c.key, c.modifiers);
        scene.settle(10);
        EXPECT_EQ(environment.requestedRoute(), c.route) << int(c.key);
    }
    scene.screenshot("commands-menu");
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

// Each menu of the bar shows its rows in order (separators in place) when opened, and the same
// rows when opened again: they are made at its first opening, not with the window.
TEST_F(CommandsMenuTest, MenusShowTheirRowsEachTimeTheyOpen)
{
    CorvelCommands commands(environment);
    QmlScene scene(Appearance::Light, QSize(600, 400));
    auto* bar = scene.load("app/CorvelCommandsMenuBar.qml", { { "commands", QVariant::fromValue(&commands) } });
    ASSERT_TRUE(bar) << scene.warnings().join('\n').toStdString();
    scene.settle();

    const QString separator = QStringLiteral("—");
    const QHash<QString, QStringList> expected {
        { QStringLiteral("파일"),
          { "새 할일", "새 프로젝트", "새 목표", separator, "집중할 일 바로 적기", separator, "종료" } },
        { QStringLiteral("보기"), { "위젯 모드" } },
        { QStringLiteral("이동"), { "하루 계획", "할일", "프로젝트", "목표", "기록", separator, "설정" } },
    };
    const auto rowsOf = [&](QObject* menu) {
        QStringList rows;
        const int count = menu->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
            rows << (row && row->inherits("QQuickMenuSeparator") ? separator : row ? row->property("text").toString() : QString());
        }
        return rows;
    };
    const QQmlListReference menus(bar, "menus");
    ASSERT_EQ(menus.count(), expected.size());
    for (qsizetype m = 0; m < menus.count(); ++m) {
        QObject* menu = menus.at(m);
        ASSERT_TRUE(menu);
        const QString title = menu->property("title").toString();
        SCOPED_TRACE(title.toStdString());
        for (int opening = 0; opening < 2; ++opening) {
            QMetaObject::invokeMethod(menu, "open");
            scene.settle();
            EXPECT_EQ(rowsOf(menu), expected.value(title));
            EXPECT_GT(menu->property("width").toReal(), 0);
            scene.screenshot(QStringLiteral("commands-menu-%1-%2").arg(m).arg(opening));
            QMetaObject::invokeMethod(menu, "close");
            scene.settle();
        }
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

// The tray's context menu shows beside each command the keys the menu bar gives it, and runs
// the same commands.
TEST_F(CommandsMenuTest, TrayMenuHintsTheMenuBarsKeys)
{
    CorvelCommands commands(environment);
    QmlScene scene(Appearance::Light, QSize(600, 60));
    auto* bar = scene.load("app/CorvelCommandsMenuBar.qml", { { "commands", QVariant::fromValue(&commands) } });
    ASSERT_TRUE(bar) << scene.warnings().join('\n').toStdString();
    QHash<QString, QString> barKeys;
    for (QObject* object : bar->findChildren<QObject*>()) {
        if (!object->inherits("QQuickAction")) continue;
        const QString keys = object->property("shortcut").toString();
        if (!keys.isEmpty()) barKeys.insert(object->property("text").toString(), QKeySequence(keys).toString());
    }
    ASSERT_GE(barKeys.size(), 11);

    const std::unique_ptr<QMenu> menu = TrayController::makeContextMenu(commands);
    QHash<QString, QAction*> trayActions;
    const std::function<void(QMenu*)> collect = [&](QMenu* m) {
        for (QAction* action : m->actions()) {
            if (action->menu()) collect(action->menu());
            else if (!action->isSeparator()) trayActions.insert(action->text(), action);
        }
    };
    collect(menu.get());
    for (auto it = barKeys.cbegin(); it != barKeys.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QAction* action = trayActions.value(it.key());
        ASSERT_TRUE(action) << "the tray menu lacks the command";
        EXPECT_EQ(action->shortcut().toString(), it.value());
        EXPECT_TRUE(action->isShortcutVisibleInContextMenu());
    }
    environment.setRequestedRoute(std::nullopt);
    trayActions.value(QStringLiteral("목표"))->trigger();
    EXPECT_EQ(environment.requestedRoute(), DashboardRoute::Goals);
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

// The tray's menu, where Qt draws it, in the kit's menu look of each appearance: the window's
// colour inside a hairline and the kit's typeface, its sub-menu too.
TEST_F(CommandsMenuTest, TrayMenuInTheKitsMenuLook)
{
    CorvelCommands commands(environment);
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        QmlScene scene(appearance, QSize(200, 60));
        const std::unique_ptr<QMenu> menu = TrayController::makeContextMenu(commands);
        menu->ensurePolished();
        const QImage shot = menu->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("CORVEL_SCREENSHOT_DIR"))
            shot.save(qEnvironmentVariable("CORVEL_SCREENSHOT_DIR")
                      + (appearance == Appearance::Light ? "/tray-menu-light.png" : "/tray-menu-dark.png"));
        EXPECT_EQ(shot.pixelColor(3, shot.height() / 2).rgb(), ThemeColor::instance().windowBackground().rgb());
        EXPECT_EQ(shot.pixelColor(0, shot.height() / 2).rgb(), ThemeColor::instance().controlBorder().rgb());
        EXPECT_EQ(menu->font().family(), pretendardFont(13).family());
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                EXPECT_EQ(action->menu()->font().family(), pretendardFont(13).family());
            }
        }
    }
}

namespace {

// The app under the test harness, started, with its settings in memory and no desktop entry.
std::unique_ptr<CorvelFocusApp> startedUnderHarness(UserDefaults& defaults)
{
    qputenv("CORVEL_TEST_HARNESS", "");
    CorvelFocusApp::Options options;
    options.defaults = &defaults;
    options.installDesktopEntry = false;
    auto app = std::make_unique<CorvelFocusApp>(options);
    const bool started = app->start();
    qunsetenv("CORVEL_TEST_HARNESS");
    return started ? std::move(app) : nullptr;
}

} // namespace

TEST(ShellRun, TestHarnessStartsNothingAndItsPanelSaysSo)
{
    UserDefaults defaults;
    const auto started = startedUnderHarness(defaults);
    ASSERT_TRUE(started);
    CorvelFocusApp& app = *started;

    EXPECT_EQ(app.mode(), AppMode::TestHarness);
    EXPECT_EQ(app.plan(), StartupPlan());
    EXPECT_FALSE(app.collector().isPaused()); // never started, never paused
    EXPECT_EQ(app.singleInstance(), nullptr);
    EXPECT_EQ(app.collector().sync().client().baseUrl(), QUrl("http://127.0.0.1:9"));

    // The tray's click shows the harness panel.
    app.tray().activate();
    ASSERT_TRUE(app.tray().panel());
    EXPECT_TRUE(app.tray().panel()->isVisible());
    // Without a tray (offscreen), the dashboard opens once the loop runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.dashboard().window() && app.dashboard().window()->isVisible(); }, 30'000));
    app.dashboard().window()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app.dashboard().window(); }, 30'000));
    // The app lives on in the tray: answers to the closed pages' loads still arrive.
    EXPECT_TRUE(waitForRequestsToEnd());
}

namespace {

QStringList g_warnings;

// QML's warnings (they name their file), not the offscreen platform's notes.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && message.contains(QLatin1String(".qml"))) g_warnings << message;
}

bool holdsItemOf(const QQuickItem* item, const char* qmlType)
{
    if (QByteArray(item->metaObject()->className()).startsWith(qmlType)) return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](const QQuickItem* child) { return holdsItemOf(child, qmlType); });
}

bool holdsItemOf(QQuickWindow& window, const char* qmlType)
{
    return holdsItemOf(window.contentItem(), qmlType);
}

} // namespace

// Closing gives back the closed window's compiled pages; the next open makes them again.
TEST(ShellRun, DashboardClosedThenOpenedAgain_IsMadeWholeAgain)
{
    UserDefaults defaults;
    const auto started = startedUnderHarness(defaults);
    ASSERT_TRUE(started);
    CorvelFocusApp& app = *started;

    ASSERT_TRUE(QTest::qWaitFor([&] { return app.dashboard().window() && app.dashboard().window()->isVisible(); }, 30'000));
    ASSERT_TRUE(holdsItemOf(*app.dashboard().window(), "DashboardRootView"));
    QPointer<QQuickWindow> first = app.dashboard().window();
    first->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first; }, 30'000));
    QTest::qWait(100); // the trim after the window's end

    g_warnings.clear();
    const auto previous = qInstallMessageHandler(collectWarnings);
    app.dashboard().show();
    QQuickWindow* again = app.dashboard().window();
    const bool shown = again && QTest::qWaitFor([&] { return again->isVisible(); }, 30'000);
    QTest::qWait(200);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(holdsItemOf(*again, "DashboardRootView"));
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
}

// Without a tray the window is what a start waits for: its icon, the kit's tooltip and the update
// check are made after its first frame, and come then.
TEST(ShellRun, WithoutATray_TheIconTheKitsToolTipAndTheUpdateCheckFollowTheWindowsFirstFrame)
{
    UserDefaults defaults;
    const auto started = startedUnderHarness(defaults);
    ASSERT_TRUE(started);
    CorvelFocusApp& app = *started;
    ASSERT_FALSE(app.hasTray());

    const auto kitToolTip = [](QQuickWindow* window) {
        auto* tip = qmlEngine(window)->property("_q_QQuickToolTip").value<QObject*>();
        return tip && tip->objectName() == QStringLiteral("kitToolTip");
    };
    std::optional<bool> iconAtOpen;
    std::optional<bool> kitToolTipAtOpen;
    std::optional<bool> checkingAtOpen;
    QObject::connect(&app.dashboard(), &DashboardWindowHost::opened, [&] {
        iconAtOpen = !app.dashboard().window()->icon().isNull();
        kitToolTipAtOpen = kitToolTip(app.dashboard().window());
        checkingAtOpen = app.dashboard().content()->updateChecker()->isLoopRunning();
    });
    int drawn = 0;
    QObject::connect(&app.dashboard(), &DashboardWindowHost::drawn, [&] { ++drawn; });

    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn > 0; }, 30'000));
    ASSERT_TRUE(iconAtOpen && kitToolTipAtOpen && checkingAtOpen);
    EXPECT_FALSE(*iconAtOpen);
    EXPECT_FALSE(*kitToolTipAtOpen);
    EXPECT_FALSE(*checkingAtOpen);
    QQuickWindow* window = app.dashboard().window();
    EXPECT_FALSE(window->icon().isNull());
    EXPECT_TRUE(app.dashboard().content()->updateChecker()->isLoopRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return kitToolTip(window); }, 5'000));
    EXPECT_EQ(drawn, 1);
}
