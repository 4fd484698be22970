#pragma once

#include "app/StartupPlan.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <memory>

class QMenu;
class QQmlEngine;
class QSystemTrayIcon;

namespace corvel {

class AIExecutorStatusMonitor;
class CollectorService;
class CorvelCommands;
class DashboardEnvironment;
class MenuBarPanel;

// The program's place in the panel: the tray icon (a StatusNotifierItem where the desktop
// offers one), its context menu, and the panel its left click opens: the tray panel of a normal
// run, or the small panel that says what the test harness and a failed start have to say.
// Where no tray exists, nothing here shows and the dashboard opens at start instead.
class TrayController : public QObject {
    Q_OBJECT
public:
    // `aiMonitor` (not owned) drives the tray panel's AI notice; none: no notice.
    TrayController(AppMode mode, DashboardEnvironment& environment, QQmlEngine& engine,
                   AIExecutorStatusMonitor* aiMonitor = nullptr, QObject* parent = nullptr);
    ~TrayController() override;

    static bool isTrayAvailable();
    // The icon's context menu over `commands`: the menu commands, each with the keys that run it
    // in the dashboard (Ctrl+Alt+N from anywhere), and "종료".
    static std::unique_ptr<QMenu> makeContextMenu(CorvelCommands& commands);
    // Shows the icon; false when no tray is there.
    bool show();
    // The icon's left click.
    void activate();
    QQuickWindow* panel() const { return m_panel; }
    // The tray panel of a normal run; none in the other modes.
    MenuBarPanel* menuBarPanel() const { return m_menuBarPanel.get(); }
    CorvelCommands& commands() const { return *m_commands; }
    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }

private:
    void updateIcon();
    void buildMenu();
    void togglePanel();

    AppMode m_mode;
    DashboardEnvironment& m_environment;
    QQmlEngine& m_engine;
    std::unique_ptr<CorvelCommands> m_commands;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<MenuBarPanel> m_menuBarPanel;
    QPointer<QQuickWindow> m_panel;
};

} // namespace corvel
