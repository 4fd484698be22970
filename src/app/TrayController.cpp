#include "app/TrayController.h"

#include "app/CorvelCommands.h"
#include "app/DashboardEnvironment.h"
#include "app/DockPresence.h"
#include "app/MenuBarIcon.h"
#include "backend/SupabaseSync.h"
#include "collect/CollectorService.h"
#include "hanil/HanilRepository.h"
#include "menubar/MenuBarFocusViewModel.h"
#include "menubar/MenuBarPlanViewModel.h"
#include "ai/LocalAIRunner.h"
#include "core/Clock.h"
#include "menubar/MenuBarPanel.h"
#include "menubar/MenuBarViewModel.h"
#include "platform/DesktopSettingsOpener.h"
#include "todos/SupabaseFocusTodosRepository.h"
#include "collect/PermissionMonitor.h"
#include "ui/MenuLook.h"
#include "ui/QmlModule.h"
#include "ui/ThemeColor.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QSystemTrayIcon>

namespace corvel {

TrayController::TrayController(AppMode mode, DashboardEnvironment& environment, QQmlEngine& engine,
                               AIExecutorStatusMonitor* aiMonitor, QObject* parent)
    : QObject(parent)
    , m_mode(mode)
    , m_environment(environment)
    , m_engine(engine)
    , m_commands(std::make_unique<CorvelCommands>(environment))
{
    if (m_mode != AppMode::Normal) return;
    // Made now, not at the first click: its sign-out reset must reach the shared lists even
    // while the panel was never opened.
    MenuBarViewModel::Actions actions;
    actions.openPlan = [&environment] { environment.setRequestedRoute(DashboardRoute::Plan); };
    actions.openDayPlan = [&environment] { environment.setRequestedRoute(DashboardRoute::DayPlan); };
    actions.openSettings = [&environment] { environment.setRequestedRoute(DashboardRoute::Settings); };
    actions.toggleWidgetMode = [commands = m_commands.get()] { commands->toggleWidgetMode(); };
    actions.showDashboard = [] { DockPresence::showDashboard(); };
    actions.openPermissionSettings = [] { DesktopSettingsOpener::system().open(); };
    auto model = std::make_unique<MenuBarViewModel>(
        environment.collector(), environment.menuBarPlan(), environment.menuBarFocus(), environment.sync(),
        &environment.hanilRepository(), std::make_unique<SupabaseFocusTodosRepository>(environment.sync()),
        Clock::system(), std::move(actions));
    model->setAIServices(aiMonitor, &environment.localAI());
    m_menuBarPanel = std::make_unique<MenuBarPanel>(std::move(model), engine);
}

TrayController::~TrayController()
{
    m_menuBarPanel.reset();
    delete m_panel.data();
}

bool TrayController::isTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayController::show()
{
    if (!isTrayAvailable()) return false;
    m_tray = std::make_unique<QSystemTrayIcon>();
    m_tray->setToolTip(QStringLiteral("Corvel Focus"));
    buildMenu();
    m_tray->setContextMenu(m_menu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) activate();
    });
    connect(&m_environment.collector(), &CollectorService::changed, this, &TrayController::updateIcon);
    connect(&m_environment.collector().permissions(), &PermissionMonitor::probed, this, &TrayController::updateIcon);
    connect(&ThemeColor::instance(), &ThemeColor::appearanceChanged, this, &TrayController::updateIcon);
    updateIcon();
    m_tray->show();
    return true;
}

void TrayController::updateIcon()
{
    if (!m_tray) return;
    const auto& collector = m_environment.collector();
    // Until the first probe answers nothing is known to be missing: the mark, not a warning.
    const PermissionMonitor& permissions = collector.permissions();
    const PermissionStatus status = permissions.hasProbed() ? permissions.status() : PermissionStatus{true, true};
    const auto icon = chooseMenuBarIcon(status, collector.isPaused());
    m_tray->setIcon(QIcon(menuBarIconPath(icon, ThemeColor::instance().isDark())));
}

void TrayController::activate()
{
    if (m_menuBarPanel) {
        m_menuBarPanel->toggle(m_tray ? m_tray->geometry() : QRect());
        return;
    }
    togglePanel();
}

void TrayController::buildMenu()
{
    m_menu = makeContextMenu(*m_commands);
}

std::unique_ptr<QMenu> TrayController::makeContextMenu(CorvelCommands& commands)
{
    auto menu = std::make_unique<QMenu>();
    CorvelCommands* run = &commands;
    // The keys show as a hint beside each command; they act in the dashboard (the menu bar's
    // commands) and, for quick add, from any program.
    const auto hinted = [](QAction* action, const QKeySequence& keys) {
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
        return action;
    };
    menu->addAction(QStringLiteral("Corvel Focus"), menu.get(), [] { DockPresence::showDashboard(); });
    menu->addSeparator();
    hinted(menu->addAction(QStringLiteral("새 할일"), run, [run] { run->newTodo(); }), QKeySequence(QStringLiteral("Ctrl+N")));
    hinted(menu->addAction(QStringLiteral("새 프로젝트"), run, [run] { run->newProject(); }),
           QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    hinted(menu->addAction(QStringLiteral("새 목표"), run, [run] { run->newGoal(); }), QKeySequence(QStringLiteral("Ctrl+Shift+G")));
    auto* quickAdd = hinted(menu->addAction(QStringLiteral("집중할 일 바로 적기"), run, [run] { run->toggleQuickAdd(); }),
                            QKeySequence(QStringLiteral("Ctrl+Alt+N")));
    quickAdd->setEnabled(commands.quickAddAvailable());
    auto* widgetMode = hinted(menu->addAction(QStringLiteral("위젯 모드"), run, [run] { run->toggleWidgetMode(); }),
                              QKeySequence(QStringLiteral("Ctrl+Alt+M")));
    widgetMode->setEnabled(commands.widgetModeAvailable());
    auto* go = menu->addMenu(QStringLiteral("이동"));
    int digit = 1;
    for (const auto route : DashboardRoutes::all()) {
        if (route == DashboardRoute::Settings) continue;
        hinted(go->addAction(DashboardRoutes::title(route), run, [run, route] { run->openRoute(route); }),
               QKeySequence(QStringLiteral("Ctrl+Shift+%1").arg(digit++)));
    }
    hinted(menu->addAction(QStringLiteral("설정"), run, [run] { run->openSettings(); }), QKeySequence(QStringLiteral("Ctrl+,")));
    menu->addSeparator();
    menu->addAction(QStringLiteral("종료"), qApp, [] { QCoreApplication::quit(); });
    applyMenuLook(*menu);
    return menu;
}

void TrayController::togglePanel()
{
    if (m_panel && m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    if (!m_panel) {
        QQmlComponent component(&m_engine, qmlUrl(QStringLiteral("app/TrayPanelWindow.qml")));
        const QVariantMap properties {
            { QStringLiteral("harness"), m_mode == AppMode::TestHarness },
            { QStringLiteral("errorText"), m_mode == AppMode::StorageFailure ? storageFailureMessage : QString() },
        };
        QObject* object = component.createWithInitialProperties(properties);
        m_panel = qobject_cast<QQuickWindow*>(object);
        if (!m_panel) {
            qWarning("tray panel: %s", qPrintable(component.errorString()));
            delete object;
            return;
        }
        QQmlEngine::setObjectOwnership(m_panel, QQmlEngine::CppOwnership);
    }
    // At the icon when the tray tells where it is, else where the click was.
    QRect anchor = m_tray ? m_tray->geometry() : QRect();
    QPoint at = anchor.isValid() ? anchor.bottomLeft() : QCursor::pos();
    if (const auto* screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_panel->width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - m_panel->height())));
    }
    m_panel->setPosition(at);
    m_panel->show();
    m_panel->requestActivate();
}

} // namespace corvel
