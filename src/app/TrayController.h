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

class CollectorService;
class CorvelCommands;
class DashboardEnvironment;

// The program's place in the panel: the tray icon (a StatusNotifierItem where the desktop
// offers one), its context menu, and the small frameless panel at the icon that shows what the
// test harness and a failed start have to say. Where no tray exists, nothing here shows and
// the dashboard opens at start instead.
class TrayController : public QObject {
    Q_OBJECT
public:
    TrayController(AppMode mode, DashboardEnvironment& environment, QQmlEngine& engine,
                   QObject* parent = nullptr);
    ~TrayController() override;

    static bool isTrayAvailable();
    // Shows the icon; false when no tray is there.
    bool show();
    // The icon's left click.
    void activate();
    QQuickWindow* panel() const { return m_panel; }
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
    QPointer<QQuickWindow> m_panel;
};

} // namespace corvel
